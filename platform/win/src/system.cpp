#include "win/system.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "self_path.h"
#include "win/error.h"
#include "win/path.h"
#include "win/registry.h"

namespace win {
namespace {

constexpr const char* kProductKey = "SOFTWARE\\Ostrel\\Tarnwick";
constexpr UINT kDefaultCodePage = 932;

std::atomic<BeepHandler> g_beepHandler{nullptr};

// The registry's InstallDir, or empty; leaves the last error alone like any registry call.
std::string InstallDirFromRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return {};
    }
    std::string value(MAX_PATH + 1, '\0');
    DWORD size = static_cast<DWORD>(value.size());
    DWORD type = 0;
    LONG status = RegQueryValueEx(key, "InstallDir", nullptr, &type,
                                  reinterpret_cast<BYTE*>(value.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return {};
    value.resize(size);
    value.resize(std::strlen(value.c_str()));
    return value.empty() ? value : NativePath(value).string();
}

// Copies a text with the Win32 return rule of the folder queries.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size) {
    const auto needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || size < needed)
        return needed;
    std::memcpy(buffer, text.c_str(), needed);
    return needed - 1;
}

}  // namespace

std::string GetInstallDir() {
    try {
        std::string folder = InstallDirFromRegistry();
        if (!folder.empty())
            return folder;
        return ThisLibraryPath().parent_path().parent_path().string();
    } catch (...) {
        return {};
    }
}

UINT GetSystemDirectory(char* buffer, UINT size) {
    try {
        std::string folder;
        if (const char* setting = std::getenv("TARNWICK_SYSTEM_DIR"); setting && *setting) {
            folder = setting;
        } else {
            const std::string install = GetInstallDir();
            if (install.empty()) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return 0;
            }
            folder = (std::filesystem::path(install) / "system").string();
        }
        return CopyOut(folder, buffer, size);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

DWORD GetCurrentDirectory(DWORD size, char* buffer) {
    try {
        std::error_code error;
        const auto folder = std::filesystem::current_path(error);
        if (error) {
            SetLastError(ErrorFromErrno(error.value()));
            return 0;
        }
        return CopyOut(folder.string(), buffer, size);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

BOOL SetCurrentDirectory(const char* path) {
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try {
        if (::chdir(NativePath(path).c_str()) != 0) {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

UINT GetACP() {
    const char* setting = std::getenv("TARNWICK_ACP");
    if (!setting)
        return kDefaultCodePage;
    std::string_view text(setting);
    UINT codePage = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    if (error != std::errc() || end != text.data() + text.size() || codePage < 1 ||
        codePage > 65535) {
        return kDefaultCodePage;
    }
    return codePage;
}

BOOL Beep(DWORD frequency, DWORD duration) {
    if (BeepHandler handler = g_beepHandler.load()) {
        handler(frequency, duration);
    } else if (::isatty(STDERR_FILENO)) {
        const char bell = '\a';
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, &bell, 1);
    }
    return TRUE;
}

BeepHandler SetBeepHandler(BeepHandler handler) {
    return g_beepHandler.exchange(handler);
}

}  // namespace win
