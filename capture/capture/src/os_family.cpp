#include "capture/common/os_family.h"

#include "capture/common/text.h"
#include "capture/driver_interface.h"
#include "win/system.h"

namespace capture {

namespace {

bool Version(win::OSVERSIONINFO* info) {
    *info = {};
    info->dwOSVersionInfoSize = sizeof(*info);
    return win::GetVersionEx(info);
}

}  // namespace

bool RunningOnWindows95Platform() {
    win::OSVERSIONINFO info;
    return Version(&info) && info.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS;
}

bool RunningOnNtPlatform() {
    win::OSVERSIONINFO info;
    return Version(&info) && info.dwPlatformId == win::VER_PLATFORM_WIN32_NT;
}

uint32_t NtMajorVersion() {
    win::OSVERSIONINFO info;
    if (!Version(&info) || info.dwPlatformId != win::VER_PLATFORM_WIN32_NT)
        return 0;
    return info.dwMajorVersion;
}

void SetSubProgram(char* name, uint32_t* major, uint32_t* minor, const char* systemName) {
    CopyText(name, SUB_PRO_NAME_SIZE, systemName);
    if (major)
        *major = 2;
    if (minor)
        *minor = 0;
}

}  // namespace capture
