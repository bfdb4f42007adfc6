#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "capture/common/block_registry.h"
#include "capture/common/text.h"
#include "capture/common/time_stamp.h"
#include "capture/driver_records.h"

namespace {

PacketTime Rebased(uint32_t raw, int32_t delta) {
    PacketTime time{raw, 77};
    capture::RebaseDayStamp(&time, delta);
    EXPECT_EQ(time.timeLow, 77u);
    return time;
}

TEST(TimeStamp, DayNumbersMoveSecondsStay) {
    const int32_t from1980 = capture::DayNumberOf1980() - capture::DayNumberOf1997();
    const int32_t fromDayOne = -capture::DayNumberOf1997();
    EXPECT_EQ(from1980, -6210);
    EXPECT_EQ(fromDayOne, -729024);
    EXPECT_EQ(Rebased(6210, from1980).timeHigh, 0u);
    EXPECT_EQ(Rebased(6209, from1980).timeHigh, 0xFFFFFFFFu);
    EXPECT_EQ(Rebased(729024 + 2200, fromDayOne).timeHigh, 2200u);
    EXPECT_EQ(Rebased(0x40000000, fromDayOne).timeHigh, 0x40000000u);
    EXPECT_EQ(Rebased(PACKET_TIME_DAY_LIMIT, fromDayOne).timeHigh, PACKET_TIME_DAY_LIMIT - 729024u);
    EXPECT_EQ(Rebased(PACKET_TIME_DAY_LIMIT + 1, fromDayOne).timeHigh, PACKET_TIME_DAY_LIMIT + 1);
}

TEST(Text, CopiesAndFormatsWithinTheirBuffers) {
    char small[8];
    std::memset(small, 'x', sizeof(small));
    capture::CopyText(small, sizeof(small), "a long adapter name");
    EXPECT_STREQ(small, "a long ");
    capture::CopyText(small, sizeof(small), nullptr);
    EXPECT_STREQ(small, "");

    char display[capture::kTextSize];
    const std::string longText(400, 'd');
    capture::FormatNumbered(display, sizeof(display), 12, longText.c_str());
    EXPECT_EQ(std::strlen(display), capture::kTextSize - 1);
    EXPECT_EQ(std::string(display, 5), "[12] ");
    capture::FormatNumbered(display, sizeof(display), 1, "NIC");
    EXPECT_STREQ(display, "[1] NIC");

    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(capture::TextIn(unterminated, sizeof(unterminated)), "abcd");
}

TEST(BlockRegistry, OnlyOpenBlocksAreUsable) {
    capture::BlockRegistry registry;
    int block = 0, other = 0;
    registry.add(&block);
    EXPECT_TRUE(registry.use(&block));
    EXPECT_FALSE(registry.use(&other));
    EXPECT_TRUE(registry.retire(&block));
    EXPECT_FALSE(registry.use(&block));
    EXPECT_FALSE(registry.retire(&block));
}

TEST(BlockRegistry, RetireWaitsForCallsInProgress) {
    capture::BlockRegistry registry;
    int block = 0;
    registry.add(&block);
    std::atomic<bool> inside{false}, finished{false};
    std::thread caller([&] {
        auto use = registry.use(&block);
        ASSERT_TRUE(use);
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    while (!inside)
        std::this_thread::yield();
    EXPECT_TRUE(registry.retire(&block));
    EXPECT_TRUE(finished);
    caller.join();
}

}  // namespace
