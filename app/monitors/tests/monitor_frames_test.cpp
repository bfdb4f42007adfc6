#include <gtest/gtest.h>

#include "monitors/monitor_frames.h"

namespace {

TEST(MonitorFramesTest, BandFromTheWidthOf1024ElseTheWholeClient) {
    struct Case {
        bool station;
        int width, height;
        monitors::FramePlace want;
    };
    const Case cases[] = {
        {true, 1280, 1000, {192, 25, 1088, 875}},
        {false, 1280, 1000, {352, 25, 928, 875}},
        {true, 1024, 333, {153, 8, 869, 291}},  // each term cut alone: 24 + 283 - 16
        {false, 1023, 700, {0, 0, 1023, 700}},
    };
    for (const Case& c : cases) {
        const monitors::FramePlace got = c.station
                                             ? monitors::StationFramePlacement(c.width, c.height)
                                             : monitors::EventFramePlacement(c.width, c.height);
        EXPECT_EQ(got.left, c.want.left) << c.width;
        EXPECT_EQ(got.top, c.want.top) << c.width;
        EXPECT_EQ(got.right, c.want.right) << c.width;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.width;
    }
}

}  // namespace
