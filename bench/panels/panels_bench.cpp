// The rules behind the capture panel's, Traffic Information's and Traffic History's one-second
// ticks, without painting: each tick as a whole, and apart the part that holds the global lock;
// the whole-day search and the report export.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "core/capture_panel/capture_panel.h"
#include "core/charts/graph_layout.h"
#include "core/charts/history_bars.h"
#include "core/charts/history_report.h"
#include "core/charts/history_view.h"
#include "core/charts/traffic_info.h"
#include "core/engine/capture_engine.h"

namespace {

using namespace core;

class NoHost : public capture_panel::PanelHost {
  public:
    void SendToMainFrame(uint32_t) override {}
};

class NoDialogs : public capture_panel::PanelDialogs {
  public:
    int EditEventInfo(const char*, EventInfo*) override { return 0; }
    int EditFilter(const char*, FilterSettings*) override { return 0; }
};

// An engine whose today's store is full: every second and every ring sample set.
void FillToday(CaptureEngine& engine) {
    std::lock_guard lock(engine.GlobalLock());
    CTrafficHistory& h = engine.TodayHistoryForTest();
    for (uint32_t t = 0; t < HISTORY_SECONDS; ++t) {
        h.packets[t] = 1000 + t % 977;
        h.bytes[t] = 64000 + t % 9973;
    }
    for (uint32_t i = 0; i < HISTORY_RING_SIZE; ++i) {
        h.packetsRing[i] = 1000 + i;
        h.bytesRing[i] = 64000 + i * 7;
    }
    h.packets[HISTORY_SECONDS - 1] = 9999;
}

void BM_CapturePanelTick(benchmark::State& state) {
    CaptureEngine engine;
    NoHost host;
    NoDialogs dialogs;
    capture_panel::CapturePanel panel(engine, host, dialogs, reinterpret_cast<win::HWND>(1));
    panel.OnStartStop();
    for (auto _ : state) {
        panel.OnTimer();
        benchmark::DoNotOptimize(panel.Display().counts[0].data());
    }
}
BENCHMARK(BM_CapturePanelTick);

void BM_CapturePanelLockHold(benchmark::State& state) {
    CaptureEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.ReadRates());
}
BENCHMARK(BM_CapturePanelLockHold);

void BM_TrafficInformationTick(benchmark::State& state) {
    CaptureEngine engine;
    FillToday(engine);
    auto snapshot = std::make_unique<charts::TrafficSnapshot>();
    const charts::GraphLayout layout =
        charts::LayoutGraph(charts::GraphKind::Traffic, {0, 0, 600, 200}, 5);
    const TimeFields now{2026, 1, 2, 3, 4, 5};
    for (auto _ : state) {
        charts::TakeTrafficSnapshot(engine, *snapshot);
        auto packets = charts::TrafficLinePoints(layout.plot, snapshot->packetsRing,
                                                 snapshot->packetsRingPos, 1000.0, false);
        auto kbytes = charts::TrafficLinePoints(layout.plot, snapshot->bytesRing,
                                                snapshot->bytesRingPos, 1000.0, true);
        auto texts = charts::MakeTrafficTexts(*snapshot, now, now);
        benchmark::DoNotOptimize(packets.data());
        benchmark::DoNotOptimize(kbytes.data());
        benchmark::DoNotOptimize(texts.now.data());
    }
}
BENCHMARK(BM_TrafficInformationTick)->Unit(benchmark::kMicrosecond);

void BM_TrafficInformationLockHold(benchmark::State& state) {
    CaptureEngine engine;
    auto snapshot = std::make_unique<charts::TrafficSnapshot>();
    for (auto _ : state)
        charts::TakeTrafficSnapshot(engine, *snapshot);
}
BENCHMARK(BM_TrafficInformationLockHold)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryTick(benchmark::State& state) {
    CaptureEngine engine;
    FillToday(engine);
    CTrafficHistory shown;
    charts::HistoryView view({2026, 1, 2, 3, 4, 5});
    view.ShowCurrent({2026, 1, 2, 3, 4, 5});
    for (auto _ : state) {
        charts::CopyTodayHistory(engine, shown);
        const charts::DayStatistics stats = charts::ComputeDayStats(shown);
        const charts::HistoryBars bars = charts::FillBars(view.State(), shown);
        benchmark::DoNotOptimize(stats.avgBytes);
        benchmark::DoNotOptimize(bars.values[0]);
    }
}
BENCHMARK(BM_TrafficHistoryTick)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryLockHold(benchmark::State& state) {
    CaptureEngine engine;
    CTrafficHistory shown;
    for (auto _ : state)
        charts::CopyTodayHistory(engine, shown);
}
BENCHMARK(BM_TrafficHistoryLockHold)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryWholeDaySearch(benchmark::State& state) {
    CaptureEngine engine;
    FillToday(engine);
    charts::HistoryView view({2026, 1, 2, 3, 4, 5});
    for (auto _ : state)  // the one hit is the day's last second
        benchmark::DoNotOptimize(view.Search("9999", true, engine.TodayHistory()));
}
BENCHMARK(BM_TrafficHistoryWholeDaySearch)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryReportExport(benchmark::State& state) {
    CaptureEngine engine;
    FillToday(engine);
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("bench_report_" + std::to_string(getpid()) + ".prn");
    const CTrafficHistory& h = engine.TodayHistory();
    for (auto _ : state)
        charts::ExportHistoryReport(path.string(), {h.packets.get(), HISTORY_SECONDS},
                                    {h.bytes.get(), HISTORY_SECONDS});
    std::filesystem::remove(path);
}
BENCHMARK(BM_TrafficHistoryReportExport)->Unit(benchmark::kMillisecond);

}  // namespace
