#include "daynumber/daynumber.h"
#include "smb/smb_fields.h"
#include "win/time.h"

namespace protodec {
namespace {

// Day number of 1 January 1970 (day 0 being 1 January of the year 1).
constexpr int kUnixEpochDay = 719162;
constexpr uint32_t kSecondsPerDay = 86400;

}  // namespace

bool SmbSecondsLine(SmbBlock& b, size_t pos, const char* label, bool always) {
    const uint32_t seconds = b.u32(pos);
    const ByteRange r = b.range(pos, pos + 3);
    if (!always && (seconds == 0 || seconds == 0xFFFFFFFF))
        return b.line(b.field(r), "%s 0x%.8X", label, seconds);
    int year = 0, month = 0, day = 0;
    gdate_daytodmy(kUnixEpochDay + static_cast<int>(seconds / kSecondsPerDay), &year, &month, &day);
    const uint32_t time = seconds % kSecondsPerDay;
    return b.line(b.field(r), "%s %.2u/%.2u/%u %.2u:%.2u:%.2u", label, unsigned(month),
                  unsigned(day), unsigned(year), time / 3600, time % 3600 / 60, time % 60);
}

bool SmbLastWriteLine(SmbBlock& b, size_t pos) {
    return SmbSecondsLine(b, pos, "[Last Write]", false);
}

bool SmbFileTimeLine(SmbBlock& b, size_t pos, const char* label, bool zeroAsDate) {
    const win::FILETIME utc{b.u32(pos), b.u32(pos + 4)};
    const ByteRange r = b.range(pos, pos + 7);
    const bool zero = utc.dwLowDateTime == 0 || utc.dwHighDateTime == 0;
    if (zero && zeroAsDate)
        return b.line(b.field(r), "%s 00/00/0000 00:00:00", label);
    win::FILETIME local{};
    win::SYSTEMTIME time{};
    if (zero || !win::FileTimeToLocalFileTime(&utc, &local) ||
        !win::FileTimeToSystemTime(&local, &time))
        return b.line(b.field(r), "%s 0x%.8X%.8X", label, utc.dwHighDateTime, utc.dwLowDateTime);
    return b.line(b.field(r), "%s %.2u/%.2u/%u %.2u:%.2u:%.2u", label, unsigned(time.wMonth),
                  unsigned(time.wDay), unsigned(time.wYear), unsigned(time.wHour),
                  unsigned(time.wMinute), unsigned(time.wSecond));
}

}  // namespace protodec
