#include "drivers_core/stamp_form.h"

#include "win/time.h"

namespace drivers {

namespace {

constexpr int64_t kDayNumberOf1601 = 584388;
constexpr int64_t kDayNumberOf1980 = 722814;
constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kMillisecondsPerDay = 86400000;

}  // namespace

StampWords FormatStamp(const FrameStamp& stamp, StampForm form) {
    if (stamp.raw)
        return {stamp.rawHigh, stamp.rawLow};
    const auto utc = win::UInt64ToFileTime(win::kUnixEpochAsFileTime +
                                           static_cast<uint64_t>(stamp.unixMicros) * 10);
    win::FILETIME local = utc;
    win::FileTimeToLocalFileTime(&utc, &local);
    const uint64_t milliseconds = win::FileTimeToUInt64(local) / kTicksPerMillisecond;
    int64_t day = static_cast<int64_t>(milliseconds / kMillisecondsPerDay) + kDayNumberOf1601;
    if (form == StampForm::DaysSince1980)
        day -= kDayNumberOf1980;
    return {static_cast<uint32_t>(day), static_cast<uint32_t>(milliseconds % kMillisecondsPerDay)};
}

}  // namespace drivers
