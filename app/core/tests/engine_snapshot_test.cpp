#include <gtest/gtest.h>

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
