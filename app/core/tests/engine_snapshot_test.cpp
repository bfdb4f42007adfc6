#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <span>
#include <thread>

#include "core/charts/traffic_info.h"
#include "core/engine/capture_engine.h"
#include "engine_fixtures.h"

namespace {

using engine_testing::RecordingPoster;

TEST(StationSnapshotTest, ChunksFollowIdsAcrossAClear) {
    RecordingPoster poster;
    core::CaptureEngine engine(&poster);
    int isNew = 0;
    for (uint8_t i = 1; i <= 5; ++i) {
        const uint8_t mac[6] = {2, 0, 0, 0, 0, i};
        ASSERT_NE(engine.FindOrAddStation(mac, isNew), nullptr);
    }
    std::vector<core::StationCopy> first = engine.SnapshotStations(0, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].record.mac[5], 2);
    std::vector<core::StationCopy> rest = engine.SnapshotStations(first.back().id + 1, 100);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].record.mac[5], 3);
    EXPECT_TRUE(engine.SnapshotStations(rest.back().id + 1, 100).empty());

    engine.ClearStationList();
    EXPECT_EQ(engine.ReadStationExtent().count, 0u);
    const uint8_t mac[6] = {2, 0, 0, 0, 0, 9};
    engine.FindOrAddStation(mac, isNew);
    // A window that showed up to the old last id picks up the new station, never an old one.
    std::vector<core::StationCopy> after = engine.SnapshotStations(rest.back().id + 1, 100);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].record.mac[5], 9);
    EXPECT_GT(after[0].id, rest.back().id);
    EXPECT_EQ(engine.ReadStationExtent().firstId, after[0].id);
}

// The station of the n-th address added: its number is in the address.
void NumberedMac(uint32_t n, uint8_t mac[6]) {
    const uint8_t bytes[6] = {2,         0, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                              uint8_t(n)};
    std::memcpy(mac, bytes, 6);
}

uint32_t NumberOf(const core::StationRecord& record) {
    return uint32_t(record.mac[2]) << 24 | uint32_t(record.mac[3]) << 16 |
           uint32_t(record.mac[4]) << 8 | record.mac[5];
}

TEST(StationSnapshotTest, SlicesMeetWithoutLossOrDoubleAtEveryBoundary) {
    RecordingPoster poster;
    core::CaptureEngine engine(&poster);
    const size_t slice = core::STATION_SLICE;
    const size_t total = 3 * slice + 7;
    for (uint32_t n = 0; n < total; ++n) {
        uint8_t mac[6];
        NumberedMac(n, mac);
        int isNew = 0;
        ASSERT_NE(engine.FindOrAddStation(mac, isNew), nullptr);
    }
    const core::StationId first = engine.ReadStationExtent().firstId;
    struct Case {
        size_t from;  // index of the first station asked for
        size_t limit;
        size_t expected;
    };
    const Case cases[] = {
        {0, SIZE_MAX, total},
        {0, slice, slice},
        {0, slice + 1, slice + 1},
        {slice - 1, 2 * slice, 2 * slice},
        {slice, SIZE_MAX, total - slice},
        {total - 1, 5, 1},
        {total, 5, 0},
        {2 * slice + 3, slice, slice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " limit " << c.limit);
        const std::vector<core::StationCopy> copies =
            engine.SnapshotStations(first + c.from, c.limit);
        ASSERT_EQ(copies.size(), c.expected);
        for (size_t i = 0; i < copies.size(); ++i) {
            ASSERT_EQ(copies[i].id, first + c.from + i);
            ASSERT_EQ(NumberOf(copies[i].record), c.from + i);
        }
    }
}

// A thread adds stations under the lock as the capture thread does while the whole list is
// copied again and again: every copy is the list's first stations, each once and in order, and
// holds at least those there before it began.
TEST(StationSnapshotTest, SlicesLoseAndRepeatNoStationWhileStationsArrive) {
    RecordingPoster poster;
    core::CaptureEngine engine(&poster);
    const uint32_t total = uint32_t(20 * core::STATION_SLICE);
    std::atomic<uint32_t> added{0};
    std::thread capture([&] {
        for (uint32_t n = 0; n < total; ++n) {
            uint8_t mac[6];
            NumberedMac(n, mac);
            int isNew = 0;
            std::lock_guard lock(engine.GlobalLock());
            engine.FindOrAddStation(mac, isNew);
            ++engine.FindStation(mac)->framesSent;
            added.store(n + 1);
        }
    });
    const core::StationId first = engine.ReadStationExtent().firstId;
    // Checked after the join, so that a failure leaves no thread running.
    bool whole = true;
    for (size_t seen = 0; seen < total && whole;) {
        const uint32_t before = added.load();
        const std::vector<core::StationCopy> all = engine.SnapshotStations(0, SIZE_MAX);
        whole = all.size() >= before;
        for (size_t i = 0; i < all.size() && whole; ++i)
            whole = all[i].id == first + i && NumberOf(all[i].record) == i &&
                    all[i].record.framesSent == 1;
        seen = all.size();
    }
    capture.join();
    EXPECT_TRUE(whole);
}

// Today's history copied while new days begin: each copy is all of one day, never the old
// day's seconds after the new day's.
TEST(HistorySnapshotTest, ACopyHoldsOneDayWhenADayBeginsDuringIt) {
    RecordingPoster poster;
    core::CaptureEngine engine(&poster);
    std::atomic<bool> done{false};
    std::thread statistics([&] {
        for (uint32_t day = 1; day <= 1000; ++day) {
            std::lock_guard lock(engine.GlobalLock());
            engine.TodayHistoryForTest().ClearDay();
            std::fill_n(engine.TodayHistoryForTest().packets.get(), core::HISTORY_SECONDS, day);
            std::fill_n(engine.TodayHistoryForTest().bytes.get(), core::HISTORY_SECONDS, day);
        }
        done = true;
    });
    core::CTrafficHistory copy;
    bool oneDay = true;
    while (!done.load() && oneDay) {
        core::charts::CopyTodayHistory(engine, copy);
        const uint32_t day = copy.packets[0];
        oneDay = std::all_of(copy.packets.get(), copy.packets.get() + core::HISTORY_SECONDS,
                             [day](uint32_t v) { return v == day; }) &&
                 std::all_of(copy.bytes.get(), copy.bytes.get() + core::HISTORY_SECONDS,
                             [day](uint32_t v) { return v == day; });
    }
    statistics.join();
    EXPECT_TRUE(oneDay);
}

// The port sums taken a slice of ports a hold equal the sums over the whole tables, for ranges
// that start, end and overlap at slice boundaries.
TEST(NetworkSnapshotTest, PortSumsInSlicesEqualTheWholeSums) {
    RecordingPoster poster;
    core::CaptureEngine engine(&poster);
    const uint32_t slice = core::PORT_SLICE;
    auto range = [](uint32_t low, uint32_t high, uint32_t tcp, uint32_t udp) {
        core::AppPortEntry entry{};
        entry.inUse = 1, entry.portLow = low, entry.portHigh = high, entry.tcp = tcp,
        entry.udp = udp;
        return entry;
    };
    const std::vector<core::AppPortEntry> records = {
        range(0, core::APP_PORT_MAX, 1, 0),
        range(slice - 1, slice, 1, 1),
        range(1000, 3 * slice + 5, 0, 1),
        range(slice, 2 * slice - 1, 1, 1),
        range(core::APP_PORT_MAX, core::APP_PORT_MAX, 1, 1),
        range(500, 400, 1, 1),
        range(80, 80, 1, 1),
    };
    auto stats = std::make_unique<NetworkStatistics>();
    {
        std::lock_guard lock(engine.GlobalLock());
        for (uint32_t port = 0; port <= core::APP_PORT_MAX; ++port) {
            engine.StatsForTest().tcpPorts[port] = port % 7 + 1;
            engine.StatsForTest().udpPorts[port] = port % 5 + 1;
        }
        engine.StatsForTest().receivedFrames = 42;
        std::memcpy(stats.get(), &engine.Stats(), sizeof *stats);
    }
    for (size_t n : {size_t{1}, size_t{3}, records.size()}) {
        SCOPED_TRACE(n);
        std::vector<uint64_t> whole(n), sliced(n, 99);
        core::SumPortRanges(*stats, std::span(records).first(n), whole);
        EXPECT_EQ(
            engine.SnapshotNetworkCounters(std::span(records).first(n), sliced).receivedFrames,
            42u);
        EXPECT_EQ(sliced, whole);
        std::vector<uint64_t> summed(n, 99);
        engine.SumAppPortCounts(std::span(records).first(n), summed);
        EXPECT_EQ(summed, whole);
    }
}

TEST(EventLogSnapshotTest, RecordsAfterAnIdAndAfterDrops) {
    core::EventLog log;
    for (int i = 0; i < 5; ++i)
        log.Append({4, i, 1, 0x1000 + i}, 3);
    EXPECT_EQ(log.FirstId(), 3u);
    EXPECT_EQ(log.RecordsAfter(0).size(), 3u);
    auto after = log.RecordsAfter(3);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, 4u);
    EXPECT_TRUE(log.RecordsAfter(5).empty());
    log.Clear();
    EXPECT_EQ(log.FirstId(), 6u);
    EXPECT_TRUE(log.RecordsAfter(0).empty());
}

}  // namespace
