#include "win/version.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "win/error.h"

namespace win {
namespace {

struct WindowsFamily {
    std::string_view setting;
    DWORD platform;
    DWORD major;
    DWORD minor;
    DWORD build;
};

constexpr WindowsFamily kFamilies[] = {
    {"95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x040003B6},  // 4.0.950
    {"nt4", VER_PLATFORM_WIN32_NT, 4, 0, 1381},
    {"2000", VER_PLATFORM_WIN32_NT, 5, 0, 2195},
};
constexpr const WindowsFamily& kDefaultFamily = kFamilies[2];

const WindowsFamily& RunningFamily() {
    const char* setting = std::getenv("TARNWICK_OS");
    if (!setting)
        return kDefaultFamily;
    for (const auto& family : kFamilies) {
        if (family.setting == setting)
            return family;
    }
    return kDefaultFamily;
}

}  // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const WindowsFamily& family = RunningFamily();
    info->dwMajorVersion = family.major;
    info->dwMinorVersion = family.minor;
    info->dwBuildNumber = family.build;
    info->dwPlatformId = family.platform;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

}  // namespace win
