#pragma once

#include <cstdint>

#include "tw/export.h"
#include "win/types.h"

// System time, local time and file times in their Win32 records. "Now" comes from the
// process-wide clock (win/clock.h).
namespace win {

// 100-nanosecond intervals since 1 January 1601, UTC (or local time after
// FileTimeToLocalFileTime).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

TW_API void GetSystemTime(SYSTEMTIME* utc);
TW_API void GetLocalTime(SYSTEMTIME* local);
TW_API void GetSystemTimeAsFileTime(FILETIME* utc);
// Seconds since 1 January 1970 UTC, as the C run time's time().
TW_API int64_t CurrentTime();

// Milliseconds since the system started; wraps after 49.7 days like Win32.
TW_API DWORD GetTickCount();

// FALSE with ERROR_INVALID_PARAMETER when the value is outside the records' ranges (years 1601
// to 30827).
TW_API BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
TW_API BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
TW_API BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
TW_API BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// File times of a file given by path (either separator). Any output may be nullptr. FALSE with
// the last error set when the file cannot be examined.
TW_API BOOL GetFileTimeByPath(const char* path, FILETIME* creationTime, FILETIME* lastAccessTime,
                              FILETIME* lastWriteTime);

// Conversions between FILETIME and the 64-bit count, and from Unix time.
constexpr ULONGLONG FileTimeToUInt64(const FILETIME& time) {
    return ULONGLONG{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}
constexpr FILETIME UInt64ToFileTime(ULONGLONG value) {
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

}  // namespace win
