#include "core/engine/capture_library.h"

#include <filesystem>
#include <system_error>

#include "core/engine/engine_types.h"
#include "win/path.h"
#include "win/version.h"

namespace core {
namespace {

template <typename Proc>
bool Bind(win::HMODULE module, const char* name, Proc& slot) {
    win::FARPROC proc = win::GetProcAddress(module, name);
    if (!proc)
        return false;
    slot = reinterpret_cast<Proc>(proc);
    return true;
}

bool ReadVersion(win::OSVERSIONINFO& info) {
    info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return win::GetVersionEx(&info) != 0;
}

}  // namespace

CaptureLibrary::~CaptureLibrary() {
    Unload();
}

void CaptureLibrary::Unload() {
    if (m_hCaptureLib)
        win::FreeLibrary(m_hCaptureLib);
    static_cast<CaptureProcs&>(*this) = CaptureProcs{};
}

int GetOsKind() {
    win::OSVERSIONINFO info;
    if (!ReadVersion(info))
        return OS_OTHER;
    if (info.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS)
        return OS_WINDOWS_95;
    if (info.dwPlatformId == win::VER_PLATFORM_WIN32_NT)
        return info.dwMajorVersion == 5 ? OS_WINDOWS_2000 : OS_WINDOWS_NT4;
    return OS_OTHER;
}

int BindCaptureLibrary(CaptureLibrary& library, int& osKind) {
    win::OSVERSIONINFO info;
    if (!ReadVersion(info))
        return 0;
    const char* name = nullptr;
    if (info.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        name = "grab95.dll";
        osKind = OS_WINDOWS_95;
    } else if (info.dwPlatformId == win::VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 4) {
        name = "grabnt.dll";
        osKind = OS_WINDOWS_NT4;
    } else if (info.dwPlatformId == win::VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5) {
        name = "grab2k.dll";
        osKind = OS_WINDOWS_2000;
    }
    if (!name)
        return 0;
    library.Unload();
    const std::filesystem::path folder = win::ProgramFolder();
    if (folder.empty())
        return 0;
    library.m_hCaptureLib = win::LoadLibrary((folder / name).c_str());
    win::HMODULE module = library.m_hCaptureLib;
    if (!module)
        return 0;
    const bool bound =
        Bind(module, "LoadDriver", library.m_pfnLoadDriver) &&
        Bind(module, "UnloadDriver", library.m_pfnUnloadDriver) &&
        Bind(module, "SubProName", library.m_pfnSubProName) &&
        Bind(module, "CheckDrverConsistency", library.m_pfnCheckDrverConsistency) &&
        Bind(module, "DriverGetPara", library.m_pfnDriverGetPara) &&
        Bind(module, "DriverOpenAdapter", library.m_pfnDriverOpenAdapter) &&
        Bind(module, "DriverCloseAdapter", library.m_pfnDriverCloseAdapter) &&
        Bind(module, "DriverSetPara", library.m_pfnDriverSetPara) &&
        Bind(module, "DriverGetAdapterInfo", library.m_pfnDriverGetAdapterInfo) &&
        Bind(module, "DriverGetDriverVersion", library.m_pfnDriverGetDriverVersion) &&
        Bind(module, "DriverGetAdapterNames", library.m_pfnDriverGetAdapterNames) &&
        Bind(module, "DriverGetLog", library.m_pfnDriverGetLog) &&
        Bind(module, "DriverReadAdapter", library.m_pfnDriverReadAdapter) &&
        Bind(module, "DriverWriteAdapter", library.m_pfnDriverWriteAdapter);
    if (bound)
        Bind(module, "DriverWaitAdapter", library.m_pfnDriverWaitAdapter);
    return bound ? 1 : 0;
}

std::string ForeignInstallDirNote(const std::string& installDir) {
    namespace fs = std::filesystem;
    const fs::path own = win::ProgramFolder();
    const fs::path named = win::NativePath(installDir) / "bin";
    std::error_code error;
    if (fs::equivalent(named, own, error))
        return {};
    return "Tarnwick: capture libraries are loaded from " + own.string() +
           ", the program's own folder, not from " + named.string() + "; InstallDir " + installDir +
           " is still used for the info, log, tmp and doc folders";
}

}  // namespace core
