// The Traffic Information and Traffic History windows' one-second ticks as the widgets run
// them, while the capture thread reads 1,000,000 frames/s from the simulated segment: each tick
// whole (the copy, the texts, the graphs painted into an image), the copies that hold the global
// lock, the whole-day search and a paint of the report's rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSpinBox>
#include <mutex>

#include "../segment_rig.h"
#include "chartsui/history_graph.h"
#include "chartsui/traffic_graph.h"
#include "core/charts/traffic_info.h"
#include "monitorsui/history_report_dlg.h"
#include "monitorsui/history_view.h"
#include "monitorsui/traffic_view.h"

namespace {

using namespace monitorsui;

constexpr uint64_t kFramesPerSecond = 1'000'000;

// Today's store full: every second and every ring sample set.
void FillToday(core::CaptureEngine& engine) {
    std::lock_guard lock(engine.GlobalLock());
    core::CTrafficHistory& h = engine.TodayHistoryForTest();
    for (uint32_t t = 0; t < core::HISTORY_SECONDS; ++t) {
        h.packets[t] = 1000 + t % 977;
        h.bytes[t] = 64000 + t % 9973;
    }
    for (uint32_t i = 0; i < core::HISTORY_RING_SIZE; ++i) {
        h.packetsRing[i] = 1000 + i;
        h.bytesRing[i] = 64000 + i * 7;
    }
    h.packets[core::HISTORY_SECONDS - 1] = 9999;
}

// A running capture thread fed from the segment, and today's store full.
struct Loaded {
    Loaded() {
        FillToday(*rig.engine);
        rig.engine->StartCaptureThread();
    }
    ~Loaded() {
        feeder.reset();
        rig.engine->StopCaptureThread();
    }
    void Report(benchmark::State& state) const {
        state.counters["captured_frames_per_s"] = feeder->ReceivedPerSecond();
    }
    bench_rig::SegmentRig rig;
    std::unique_ptr<bench_rig::SegmentFeeder> feeder =
        std::make_unique<bench_rig::SegmentFeeder>(*rig.engine, kFramesPerSecond);
};

void Paint(QWidget& widget, QImage& image) {
    image.fill(Qt::white);
    widget.render(&image);
}

void BM_TrafficInformationWindowTick(benchmark::State& state) {
    Loaded loaded;
    CTrafficView view(*loaded.rig.engine, {2026, 12, 15, 9, 0, 0});
    view.resize(650, 600);
    chartsui::CTrafficGraph* graphs[] = {view.Graph(IDC_TRAFFIC_PACKETS_GRAPH),
                                         view.Graph(IDC_TRAFFIC_KBYTES_GRAPH)};
    QImage image(graphs[0]->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.OnTimer();
        for (chartsui::CTrafficGraph* graph : graphs)
            Paint(*graph, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    loaded.Report(state);
}
BENCHMARK(BM_TrafficInformationWindowTick)->Unit(benchmark::kMicrosecond);

void BM_TrafficInformationCopyUnderCapture(benchmark::State& state) {
    Loaded loaded;
    auto snapshot = std::make_unique<core::charts::TrafficSnapshot>();
    for (auto _ : state)
        core::charts::TakeTrafficSnapshot(*loaded.rig.engine, *snapshot);
    loaded.Report(state);
}
BENCHMARK(BM_TrafficInformationCopyUnderCapture)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryWindowTick(benchmark::State& state) {
    Loaded loaded;
    CHistoryView view(*loaded.rig.engine);
    view.resize(850, 390);
    view.OnCurrent();
    chartsui::CHistoryGraph& graph = *view.Graph();
    QImage image(graph.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.OnTimer();
        Paint(graph, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    loaded.Report(state);
}
BENCHMARK(BM_TrafficHistoryWindowTick)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryCopyUnderCapture(benchmark::State& state) {
    Loaded loaded;
    core::CTrafficHistory shown;
    for (auto _ : state)
        core::charts::CopyTodayHistory(*loaded.rig.engine, shown);
    loaded.Report(state);
}
BENCHMARK(BM_TrafficHistoryCopyUnderCapture)->Unit(benchmark::kMicrosecond);

void BM_TrafficHistoryWholeDaySearch(benchmark::State& state) {
    core::CaptureEngine engine;
    FillToday(engine);
    CHistoryView view(engine);
    view.findChild<QSpinBox*>(QString::number(IDC_HISTORY_SEARCH_VALUE))->setValue(9999);
    for (auto _ : state) {  // the one hit is the day's last second
        view.OnSearchFirst();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TrafficHistoryWholeDaySearch)->Unit(benchmark::kMicrosecond);

void BM_ReportPaint(benchmark::State& state) {
    core::CaptureEngine engine;
    FillToday(engine);
    CHistoryReportDlg report(engine.TodayHistory());
    report.resize(460, 410);
    report.show();
    QApplication::processEvents();
    QImage image(report.Table()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        Paint(*report.Table(), image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = report.Table()->Rows();
}
BENCHMARK(BM_ReportPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
