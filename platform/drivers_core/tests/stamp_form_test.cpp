#include <gtest/gtest.h>

#include <cstdlib>

#include "drivers_core/driver_version.h"
#include "drivers_core/stamp_form.h"

namespace drivers {
namespace {

FrameStamp At(int64_t unixSeconds, int64_t micros = 0) {
    FrameStamp stamp;
    stamp.unixMicros = unixSeconds * 1000000 + micros;
    return stamp;
}

// The tests run with TZ=UTC, so local time is UTC.
TEST(StampForm, DayNumbersAndMillisecondsOfLocalTime) {
    // 2003-01-10 12:34:56.789 UTC.
    const auto stamp = At(1042202096, 789000);
    const auto absolute = FormatStamp(stamp, StampForm::AbsoluteDays);
    EXPECT_EQ(absolute.high, 729024u + 2200u);
    EXPECT_EQ(absolute.low, (12u * 3600 + 34 * 60 + 56) * 1000 + 789);
    const auto since1980 = FormatStamp(stamp, StampForm::DaysSince1980);
    EXPECT_EQ(since1980.high, 6210u + 2200u);
    EXPECT_EQ(since1980.low, absolute.low);
}

TEST(StampForm, RawStampPassesUnchanged) {
    FrameStamp stamp;
    stamp.raw = true;
    stamp.rawHigh = 0x40000000;
    stamp.rawLow = 123;
    const auto words = FormatStamp(stamp, StampForm::DaysSince1980);
    EXPECT_EQ(words.high, 0x40000000u);
    EXPECT_EQ(words.low, 123u);
}

TEST(DriverVersion, DefaultsToFourAndFollowsTheSetting) {
    struct Case {
        const char* setting;
        uint32_t major, minor;
    };
    const Case cases[] = {{nullptr, 4, 0}, {"3.99", 3, 99}, {"3.06", 3, 6},
                          {"5.1", 5, 1},   {"junk", 4, 0},  {"3.100", 4, 0}};
    for (const auto& c : cases) {
        if (c.setting)
            setenv("TARNWICK_DRIVER_VERSION", c.setting, 1);
        else
            unsetenv("TARNWICK_DRIVER_VERSION");
        const auto version = CurrentDriverVersion();
        EXPECT_EQ(version.major, c.major) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(version.minor, c.minor) << (c.setting ? c.setting : "unset");
    }
    unsetenv("TARNWICK_DRIVER_VERSION");
}

}  // namespace
}  // namespace drivers
