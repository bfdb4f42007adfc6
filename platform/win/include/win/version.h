#pragma once

#include "tw/export.h"
#include "win/types.h"

// The running Windows is a setting: environment variable TARNWICK_OS = "95" (the Windows 95
// family, 4.0, build 950), "nt4" (NT 4.0, build 1381) or "2000" (NT 5.0, build 2195); the
// default, and any other value, is "2000". On the 95 family the high word of the build number
// holds the version, as there.
namespace win {

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;  // the caller sets sizeof(OSVERSIONINFO)
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);

// FALSE with ERROR_INSUFFICIENT_BUFFER when dwOSVersionInfoSize is not the record's size.
TW_API BOOL GetVersionEx(OSVERSIONINFO* info);

}  // namespace win
