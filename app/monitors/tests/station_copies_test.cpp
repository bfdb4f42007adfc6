#include "monitors/station_copies.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "win_testing/temp_dir.h"

namespace {

class NoPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) override {
        return true;
    }
};

// Exports and Resets while another thread adds stations and counts frames under the global
// lock, as the capture thread does; run under the thread sanitizer this shows the export reads
// nothing that thread writes.
TEST(StationCopiesTest, ExportDuringCaptureReadsOnlyWholeCopies) {
    NoPoster poster;
    core::CaptureEngine engine{&poster};
    std::atomic<bool> stop{false};
    std::thread capture([&] {
        for (uint32_t i = 0; !stop.load(); ++i) {
            const uint8_t mac[6] = {2, 0, 0, 0, uint8_t((i >> 8) & 3), uint8_t(i)};
            std::lock_guard lock(engine.GlobalLock());
            int isNew = 0;
            core::StationRecord* station = engine.FindOrAddStation(mac, isNew);
            ASSERT_NE(station, nullptr);
            ++station->framesSent;
            station->bytesSent += 60;
            station->lastTx = {2026, 12, 15, 10, int32_t(i % 60), int32_t(i % 59)};
        }
    });
    win_testing::TempDir dir;
    const std::string path = (dir.path() / "stations.csv").string();
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(monitors::WriteStationExport(engine, path), 1);
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        if (round % 5 == 4)
            engine.ClearStationList();
    }
    stop = true;
    capture.join();
    const std::vector<core::StationCopy> all = monitors::CopyStations(engine, 0);
    EXPECT_EQ(all.size(), engine.ReadStationExtent().count);
    EXPECT_EQ(monitors::CopyStations(engine, 0, 3).size(), std::min<size_t>(3, all.size()));
}

// The Station Information window's refresh: fresh values of every station, in the storage of the
// last refresh (it neither allocates nor frees that much every few seconds).
TEST(StationCopiesTest, ARefreshGivesFreshValuesInTheStorageItHad) {
    NoPoster poster;
    core::CaptureEngine engine{&poster};
    const auto add = [&](uint32_t count) {
        std::lock_guard lock(engine.GlobalLock());
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t mac[6] = {2, 0, 0, 1, uint8_t(i >> 8), uint8_t(i)};
            int isNew = 0;
            ++engine.FindOrAddStation(mac, isNew)->framesSent;
        }
    };
    add(1000);
    std::vector<core::StationCopy> copies;
    monitors::RefreshStationCopies(engine, copies);
    ASSERT_EQ(copies.size(), 1000u);
    const core::StationCopy* storage = copies.data();
    add(1000);
    monitors::RefreshStationCopies(engine, copies);
    EXPECT_EQ(copies.data(), storage);
    ASSERT_EQ(copies.size(), 1000u);
    const std::vector<core::StationCopy> fresh = monitors::CopyStations(engine, 0);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].id, fresh[i].id);
        EXPECT_EQ(copies[i].record.framesSent, 2u);
    }
    engine.ClearStationList();
    monitors::RefreshStationCopies(engine, copies);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(copies.capacity(), 1000u);
}

}  // namespace
