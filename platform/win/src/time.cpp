#include "win/time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <chrono>

#include "win/clock.h"
#include "win/error.h"
#include "win/path.h"

namespace win {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kSecondsPerDay = 86400;
// FILETIME 0 is 1601-01-01; SYSTEMTIME reaches the end of the year 30827.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the well-known civil-date
// arithmetic on 400-year eras).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// FILETIME ticks <-> 100-ns ticks since 1970 (signed).
int64_t UnixTicks(const FILETIME& time) {
    return static_cast<int64_t>(FileTimeToUInt64(time) - kUnixEpochAsFileTime);
}

bool ToFileTime(int64_t unixTicks, FILETIME* out) {
    const int64_t minimum = -static_cast<int64_t>(kUnixEpochAsFileTime);
    if (unixTicks < minimum)
        return false;
    *out = UInt64ToFileTime(static_cast<ULONGLONG>(unixTicks) + kUnixEpochAsFileTime);
    return true;
}

void FillSystemTime(int64_t unixTicks, SYSTEMTIME* out) {
    int64_t seconds = unixTicks / kTicksPerSecond;
    int64_t rest = unixTicks % kTicksPerSecond;
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    int64_t days = seconds / kSecondsPerDay;
    int64_t secondOfDay = seconds % kSecondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    out->wHour = static_cast<WORD>(secondOfDay / 3600);
    out->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    out->wSecond = static_cast<WORD>(secondOfDay % 60);
    out->wMilliseconds = static_cast<WORD>(rest / kTicksPerMillisecond);
}

// Offset of local time from UTC at a UTC instant, in seconds.
int64_t LocalOffsetAt(int64_t utcSeconds) {
    const time_t value = static_cast<time_t>(utcSeconds);
    tm local{};
    if (!localtime_r(&value, &local))
        return 0;
    return local.tm_gmtoff;
}

int64_t NowUnixTicks() {
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(
               GetClock().now().time_since_epoch())
        .count();
}

int64_t FloorSeconds(int64_t ticks) {
    return ticks >= 0 ? ticks / kTicksPerSecond
                      : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

FILETIME FromTimespec(const timespec& time) {
    FILETIME out{};
    ToFileTime(int64_t{time.tv_sec} * kTicksPerSecond + time.tv_nsec / 100, &out);
    return out;
}

}  // namespace

void GetSystemTime(SYSTEMTIME* utc) {
    if (utc)
        FillSystemTime(NowUnixTicks(), utc);
}

void GetLocalTime(SYSTEMTIME* local) {
    if (!local)
        return;
    const int64_t ticks = NowUnixTicks();
    FillSystemTime(ticks + LocalOffsetAt(FloorSeconds(ticks)) * kTicksPerSecond, local);
}

void GetSystemTimeAsFileTime(FILETIME* utc) {
    if (utc)
        ToFileTime(NowUnixTicks(), utc);
}

int64_t CurrentTime() {
    return FloorSeconds(NowUnixTicks());
}

DWORD GetTickCount() {
    return static_cast<DWORD>(GetClock().sinceBoot().count());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FillSystemTime(UnixTicks(*fileTime), systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
    if (!time || !fileTime || time->wYear < kFirstYear || time->wYear > kLastYear ||
        time->wMonth < 1 || time->wMonth > 12 || time->wDay < 1 ||
        time->wDay > DaysInMonth(time->wYear, time->wMonth) || time->wHour > 23 ||
        time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = DaysFromCivil(time->wYear, time->wMonth, time->wDay);
    const int64_t seconds =
        days * kSecondsPerDay + time->wHour * 3600 + time->wMinute * 60 + time->wSecond;
    ToFileTime(seconds * kTicksPerSecond + time->wMilliseconds * kTicksPerMillisecond, fileTime);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (!utc || !local) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t ticks = UnixTicks(*utc);
    if (!ToFileTime(ticks + LocalOffsetAt(FloorSeconds(ticks)) * kTicksPerSecond, local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    if (!local || !utc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t ticks = UnixTicks(*local);
    const int64_t localSeconds = FloorSeconds(ticks);
    // The offset that holds at the UTC instant this local time stands for.
    int64_t offset = LocalOffsetAt(localSeconds);
    offset = LocalOffsetAt(localSeconds - offset);
    if (!ToFileTime(ticks - offset * kTicksPerSecond, utc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTimeByPath(const char* path, FILETIME* creationTime, FILETIME* lastAccessTime,
                       FILETIME* lastWriteTime) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto native = NativePath(path);
    struct statx info {};
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME, &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    auto convert = [](const statx_timestamp& stamp) {
        return FromTimespec({static_cast<time_t>(stamp.tv_sec), static_cast<long>(stamp.tv_nsec)});
    };
    // A file system without birth times gives the last write as the creation time.
    if (creationTime) {
        *creationTime = convert((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    }
    if (lastAccessTime)
        *lastAccessTime = convert(info.stx_atime);
    if (lastWriteTime)
        *lastWriteTime = convert(info.stx_mtime);
    return TRUE;
}

}  // namespace win
