#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/startup/app_core.h"
#include "msgbox/msgbox.h"
#include "win/error.h"
#include "win/path.h"
#include "win/registry.h"
#include "win/sync.h"
#include "win/system.h"
#include "win/time.h"
#include "win/ui.h"

namespace core {
namespace {

bool MachineRegistryWritable() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE", 0, win::KEY_ALL_ACCESS, &key) !=
        win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(key);
    return true;
}

std::string CurrentDirectory() {
    char folder[4096] = {};
    const win::DWORD length = win::GetCurrentDirectory(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
}

}  // namespace

QuendleCore::QuendleCore(MessagePoster* poster) : m_Engine(poster) {}

QuendleCore::~QuendleCore() = default;

std::string QuendleCore::InstallPath(const char* relative) const {
    return (std::filesystem::path(m_Engine.CopySettings().InstallDir) / relative).string();
}

int QuendleCore::InitInstance(const CommandLineInfo& commandLine) {
    return RunStartupSteps(commandLine);
}

int QuendleCore::RunStartupSteps(const CommandLineInfo& commandLine) {
    CaptureEngine& e = m_Engine;
    CaptureLibrary& lib = e.m_CaptureLib;
    m_hMutex.reset(win::CreateMutex(nullptr, win::TRUE, SINGLE_INSTANCE_NAME));
    if (!m_hMutex || win::GetLastError() == win::ERROR_ALREADY_EXISTS) {
        FaitalError(1);
        return win::FALSE;
    }
    m_bSplashEnabled = commandLine.splash;
    if (!MachineRegistryWritable()) {
        FaitalError(5);
        return win::FALSE;
    }
    SystemSettings settings = e.CopySettings();
    const bool loaded = LoadSettings(settings);
    e.StoreSettings(settings);
    if (!loaded) {
        FaitalError(2);
        return win::FALSE;
    }
    if (const std::string note = ForeignInstallDirNote(settings.InstallDir); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    if (!BindCaptureLibrary(lib, e.m_nOsKind)) {
        FaitalError(8);
        return win::FALSE;
    }
    const int rcvBuf = lib.m_pfnDriverGetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &settings.RcvBuf);
    e.StoreSettings(settings);
    if (rcvBuf != 0) {
        FaitalError(3);
        if (e.m_nOsKind == OS_WINDOWS_2000)
            win::ShellOpen(
                win::NativePath(settings.InstallDir + "\\doc\\DrvGuide.chm").string().c_str());
        return win::FALSE;
    }
    const int consistency = lib.m_pfnCheckDrverConsistency();
    if (consistency == -1)
        FaitalError(3);
    if (consistency != 0 && consistency != 1)
        return win::FALSE;
    // Every folder below comes from InstallDir; a folder that cannot be entered is a broken
    // installation, found before anything is loaded or saved.
    m_szSavedDir = CurrentDirectory();
    if (!win::SetCurrentDirectory(settings.InstallDir.c_str())) {
        FaitalError(2);
        return win::FALSE;
    }
    m_bDriverLoaded = 1;
    char name[32] = {};
    uint32_t major = 0, minor = 0;
    lib.m_pfnSubProName(name, &major, &minor);
    name[sizeof name - 1] = '\0';
    // A name too long for the field is cut there.
    if (std::snprintf(m_szSubProgram, sizeof m_szSubProgram, "%s %u.%u", name, major, minor) < 0)
        m_szSubProgram[0] = '\0';
    if (lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY) != 1) {
        FaitalError(7);
        return win::FALSE;
    }
    if (!EnumerateAdapters())
        return win::FALSE;
    if (e.m_AdapterList.empty()) {
        FaitalError(13);
        return win::FALSE;
    }
    SelectAdapter();
    if (!LoadAliasDatabases()) {
        FaitalError(12);
        return win::FALSE;
    }
    PurgeLogFolder();
    ReadApplicationPorts();
    e.m_timeStart = win::CurrentTime();
    if (!OpenCurrentAdapter())
        return win::FALSE;
    e.StartCaptureThread();
    e.StartStatisticsThread();
    return win::TRUE;
}

void QuendleCore::SelectAdapter() {
    CaptureEngine& e = m_Engine;
    win::CriticalSectionLock lock(e.m_csCapture);
    for (size_t i = 0; i < e.m_AdapterList.size(); ++i) {
        if (std::strcmp(e.m_AdapterList[i]->name, e.m_Settings.Adapter) == 0) {
            e.m_nAdapterIndex = static_cast<int>(i);
            return;
        }
    }
    e.m_nAdapterIndex = 0;
    std::memcpy(e.m_Settings.Adapter, e.m_AdapterList.front()->name, sizeof e.m_Settings.Adapter);
    e.m_Settings.Adapter[sizeof e.m_Settings.Adapter - 1] = '\0';
}

int QuendleCore::OpenCurrentAdapter() {
    CaptureEngine& e = m_Engine;
    AdapterRecord* adapter = e.GetCurrentAdapter();
    if (!adapter) {
        FaitalError(13);
        return 0;
    }
    // Opened and used once: a driver that makes its sockets at the first use finds a missing
    // right or a refused receive buffer there, which is an adapter that does not open.
    AdapterHandleBlock* handle = nullptr;
    {
        win::CriticalSectionLock lock(e.m_csCapture);
        DriverLog first{};
        CaptureEngine::AdapterOpen outcome{};
        handle = e.OpenForCapture(adapter->name, first, outcome);
        e.NoteAdapterOpen(outcome);
        adapter->handle = handle;
    }
    if (handle)
        return 1;
    FaitalError(10);
    SystemSettings edited = e.CopySettings();
    if (m_pStartupWindows && m_pStartupWindows->ShowSystemSettings(edited) == win::IDOK)
        e.StoreSettings(edited);
    return 0;
}

}  // namespace core
