// The Station Information and Event Log windows' own costs over the engine's lists: a refresh
// (copies in chunks, totals, the visible rows formatted), one chunk's hold of the global lock,
// sorting, the export text, and the event rows of a full log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../segment_rig.h"
#include "core/engine/capture_engine.h"
#include "monitors/event_rows.h"
#include "monitors/station_copies.h"
#include "monitors/station_rows.h"

namespace {

class NoPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) override {
        return true;
    }
};

constexpr size_t kChunk = 4096;
constexpr int kVisibleRows = 40;

struct Stations {
    NoPoster poster;
    core::CaptureEngine engine{&poster};
    explicit Stations(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t mac[6] = {
                2, 0, uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
            int isNew = 0;
            core::StationRecord* r = engine.FindOrAddStation(mac, isNew);
            r->framesSent = i * 7919u % 100000;
            r->bytesSent = r->framesSent * 300;
            r->ipv4[0] = 10, r->ipv4[3] = uint8_t(i);
            r->txStart = {2026, 12, 15, 10, int32_t(i % 60), int32_t(i % 59)};
        }
    }
    std::vector<core::StationCopy> CopyAll() const { return monitors::CopyStations(engine, 0); }
};

void BM_StationRefresh(benchmark::State& state) {
    Stations s(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        auto all = s.CopyAll();
        const auto totals = monitors::SumStations(all);
        size_t bytes = 0;
        for (int row = 0; row < kVisibleRows && row < int(all.size()); ++row)
            for (int column = 0; column < monitors::STATION_COLUMNS; ++column)
                bytes += monitors::StationCell(all[row].record, totals, column).size();
        benchmark::DoNotOptimize(bytes);
    }
    // The row's copy, and its id index entry (a hash node of key, row and link, and a bucket).
    state.counters["bytes_per_row"] = double(sizeof(core::StationCopy) + 40);
}
BENCHMARK(BM_StationRefresh)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StationChunkLockHold(benchmark::State& state) {
    Stations s(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.engine.SnapshotStations(50000, kChunk));
}
BENCHMARK(BM_StationChunkLockHold)->Unit(benchmark::kMicrosecond);

void BM_StationSort(benchmark::State& state) {
    Stations s(100000);
    const auto all = s.CopyAll();
    int column = 7;
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = all;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
            return monitors::CompareStations(a.record, b.record, column, 1) < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StationSort)->Unit(benchmark::kMillisecond);

void BM_StationExport(benchmark::State& state) {
    Stations s(100000);
    const auto all = s.CopyAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(monitors::StationExportText(all, core::TextLayout::Fixed));
}
BENCHMARK(BM_StationExport)->Unit(benchmark::kMillisecond);

void BM_EventLogOpen(benchmark::State& state) {
    core::EventLog log;
    for (int i = 0; i < 9999; ++i)
        log.Append({6, 1765792800 + i, 1 + i % 7, 0x2000 + i % 7}, 9999);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& [id, record] : log.RecordsAfter(0)) {
            const monitors::EventRowTexts row = monitors::EventRow(record);
            bytes += row.time.size() + row.count.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EventLogOpen)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same refresh while the capture thread takes a million frames a second from the segment
// and updates the stations it copies; the capture rate is reported beside it.
void BM_StationRefreshUnderCapture(benchmark::State& state) {
    bench_rig::SegmentRig rig;
    core::CaptureEngine& engine = *rig.engine;
    for (uint32_t i = 0; i < 100000; ++i) {
        const uint8_t mac[6] = {4,         0, uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8),
                                uint8_t(i)};
        int isNew = 0;
        engine.FindOrAddStation(mac, isNew);
    }
    engine.StartCaptureThread();
    auto feeder = std::make_unique<bench_rig::SegmentFeeder>(engine, 1'000'000);
    for (auto _ : state) {
        auto all = monitors::CopyStations(engine, 0);
        const auto totals = monitors::SumStations(all);
        size_t bytes = 0;
        for (int row = 0; row < kVisibleRows && row < int(all.size()); ++row)
            for (int column = 0; column < monitors::STATION_COLUMNS; ++column)
                bytes += monitors::StationCell(all[row].record, totals, column).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["captured_frames_per_s"] = feeder->ReceivedPerSecond();
    feeder.reset();
    engine.StopCaptureThread();
}
BENCHMARK(BM_StationRefreshUnderCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
