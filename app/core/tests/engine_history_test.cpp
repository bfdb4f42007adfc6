#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/engine/traffic_history.h"
#include "engine_fixtures.h"
#include "win_testing/temp_dir.h"

namespace {

using core::CTrafficHistory;
using core::HISTORY_SECONDS;

TimeFields At(int hour, int minute, int second) {
    return {2024, 3, 9, hour, minute, second};
}

class DayLogTest : public ::testing::Test {
  protected:
    DayLogTest() { std::filesystem::create_directory(dir.path() / "log"); }

    std::filesystem::path LogFile(const std::string& name) const {
        return dir.path() / "log" / name;
    }
    void WriteLog(const std::string& name, const engine_testing::Bytes& bytes) const {
        std::ofstream(LogFile(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    win_testing::TempDir dir;
    std::string installDir = dir.path().string();
};

TEST(TrafficHistoryTest, SecondsOfTheDayAndTheirAverages) {
    CTrafficHistory history;
    history.AddPackets(At(0, 0, 0), 7);
    history.AddPackets(At(23, 59, 59), 9);
    EXPECT_EQ(history.packets[0], 7u);
    EXPECT_EQ(history.packets[HISTORY_SECONDS - 1], 9u);
    EXPECT_EQ(history.GetSecondPackets(23, 59, 59), 9u);

    for (int s = 0; s < 3600; ++s)
        history.AddBytes(At(5, s / 60, s % 60), 12'500'000);
    EXPECT_EQ(history.GetHourAvgBytes(5), 12'500'000u);
    EXPECT_EQ(history.GetMinuteAvgBytes(5, 30), 12'500'000u);
    EXPECT_EQ(history.GetAvgBytes(), 12'500'000u);
    EXPECT_EQ(history.GetHourAvgBytes(24), 0u);
    EXPECT_EQ(history.GetSecondBytes(0, 60, 0), 0u);
}

TEST(TrafficHistoryTest, FirstOfEqualMaximaKeepsItsTime) {
    CTrafficHistory history;
    history.AddPackets(At(1, 0, 0), 50);
    history.AddPackets(At(2, 0, 0), 50);
    EXPECT_EQ(history.maxPackets, 50u);
    EXPECT_EQ(history.maxPacketsTime.hour, 1);
}

TEST(TrafficHistoryTest, RingHoldsTheLatest420) {
    CTrafficHistory history;
    for (uint32_t i = 1; i <= 421; ++i)
        history.AddPackets(At(0, 0, 0), i);
    EXPECT_EQ(history.packetsRingPos, 1u);
    EXPECT_EQ(history.packetsRing[0], 421u);
    EXPECT_EQ(history.packetsRing[1], 2u);
    EXPECT_EQ(history.packetsRing[419], 420u);
    EXPECT_EQ(history.GetAvgPackets(), 211u);
}

TEST(TrafficHistoryTest, AnHourOutsideTheDayWritesNoDaySecond) {
    CTrafficHistory history;
    history.AddPackets({2024, 3, 9, 24, 0, 0}, 5);
    EXPECT_EQ(history.packetsCount, 1u);
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i)
        ASSERT_EQ(history.packets[i], 0u);
}

TEST_F(DayLogTest, DayLogRoundTrips) {
    CTrafficHistory today;
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i) {
        TimeFields t =
            At(static_cast<int>(i / 3600), static_cast<int>(i / 60 % 60), static_cast<int>(i % 60));
        today.AddPackets(t, i + 1);
        today.AddBytes(t, 3 * i + 0x01020304);
    }
    const std::string name = core::DayLogName(At(0, 0, 0));
    EXPECT_EQ(name, "20240309.trf");
    ASSERT_EQ(today.Save(name.c_str(), installDir), 1);
    EXPECT_EQ(std::filesystem::file_size(LogFile(name)), core::DAY_LOG_SIZE);
    EXPECT_EQ(core::DAY_LOG_SIZE, 691'200u);

    CTrafficHistory loaded;
    ASSERT_EQ(loaded.Load(name.c_str(), installDir), 1);
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i) {
        ASSERT_EQ(loaded.packets[i], i + 1);
        ASSERT_EQ(loaded.bytes[i], 3 * i + 0x01020304);
    }
    TimeFields date{};
    loaded.GetDate(date);
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 9);
    EXPECT_EQ(loaded.packetsCount, 0u);  // Load leaves sums and maxima alone
}

TEST_F(DayLogTest, MissingOrShortLogReadsAsZerosNeverStaleValues) {
    CTrafficHistory history;
    history.AddPackets(At(0, 0, 1), 99);
    history.AddBytes(At(23, 0, 0), 99);
    ASSERT_EQ(history.Load("20000101.trf", installDir), 1);
    EXPECT_EQ(history.packets[1], 0u);
    EXPECT_EQ(history.bytes[23 * 3600], 0u);

    // Two packet values and nothing else: the rest of the day is zero.
    history.AddPackets(At(12, 0, 0), 99);
    history.AddBytes(At(1, 0, 0), 99);
    WriteLog("20000102.trf", {5, 0, 0, 0, 6, 0, 0, 0, 7, 0});
    ASSERT_EQ(history.Load("20000102.trf", installDir), 1);
    EXPECT_EQ(history.packets[0], 5u);
    EXPECT_EQ(history.packets[1], 6u);
    EXPECT_EQ(history.packets[2], 0u);
    EXPECT_EQ(history.packets[12 * 3600], 0u);
    EXPECT_EQ(history.bytes[3600], 0u);
}

TEST_F(DayLogTest, AnUnreadableLogFails) {
    std::filesystem::create_directory(LogFile("20000103.trf"));
    CTrafficHistory history;
    EXPECT_EQ(history.Load("20000103.trf", installDir), 0);
}

TEST_F(DayLogTest, SavingKeepsTheSecondsOfAnEarlierRunOfTheDay) {
    CTrafficHistory morning;
    morning.AddPackets(At(8, 0, 0), 11);
    ASSERT_EQ(morning.Save("20240309.trf", installDir), 1);
    CTrafficHistory evening;
    evening.AddPackets(At(20, 0, 0), 22);
    ASSERT_EQ(evening.Save("20240309.trf", installDir), 1);

    CTrafficHistory loaded;
    ASSERT_EQ(loaded.Load("20240309.trf", installDir), 1);
    EXPECT_EQ(loaded.GetSecondPackets(8, 0, 0), 11u);
    EXPECT_EQ(loaded.GetSecondPackets(20, 0, 0), 22u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "log"),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
