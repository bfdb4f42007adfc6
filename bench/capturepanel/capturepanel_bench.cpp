// The capture panel live while the engine captures: the capture thread reads from the simulated
// segment, fed with 1,000,000 frames/s by another thread. Measured: the panel's one-second
// refresh (the timer's values, then the texts, four meters and lamp, or the whole form, painted
// into an image), how long that refresh holds the global lock, and the capture rate with and
// without a panel that refreshes a hundred times a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "../segment_rig.h"
#include "captureui/capture_view.h"
#include "captureui/clock_panel.h"
#include "captureui/level_meter.h"
#include "captureui/status_lamp.h"
#include "core/engine/counters.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPassInterval = 10ms;  // a pass of 10,000 frames: 1,000,000 frames/s
constexpr auto kBusyRefreshInterval = 10ms;

void MakeApplication() {
    static int argc = 1;
    static char name[] = "bench_capturepanel";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

class NoHost : public core::capture_panel::PanelHost {
  public:
    void SendToMainFrame(uint32_t) override {}
};

// Puts a pass of frames on the simulated adapter every 10 ms from its own thread.
class PacedFeeder {
  public:
    PacedFeeder() {
        for (uint32_t p = 0; p < 4; ++p)
            passes_.push_back(bench_rig::PassFrames(1000, p * bench_rig::kPass));
        thread_ = std::thread([this] { Run(); });
    }
    ~PacedFeeder() {
        stop_ = true;
        thread_.join();
    }
    uint64_t Fed() const { return fed_.load(); }

  private:
    void Run() {
        auto next = Clock::now();
        for (size_t p = 0; !stop_; ++p) {
            bench_rig::SegmentRig::Inject(passes_[p % passes_.size()]);
            fed_ += bench_rig::kPass;
            next += kPassInterval;
            std::this_thread::sleep_until(next);
        }
    }

    std::vector<std::vector<bench_rig::Bytes>> passes_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> fed_{0};
    std::thread thread_;
};

// The engine capturing to memory with its capture and statistics threads, the panel over it.
class LiveCapture {
  public:
    LiveCapture() {
        MakeApplication();
        view = std::make_unique<captureui::CCaptureView>(*rig.engine, host);
        view->resize(760, 490);
        view->OnCommand(core::IDC_START_CAPTURE);
        rig.engine->StartCaptureThread();
        rig.engine->StartStatisticsThread();
        feeder = std::make_unique<PacedFeeder>();
        std::this_thread::sleep_for(1100ms);  // the first per-second rates
    }
    ~LiveCapture() {
        feeder.reset();
        rig.engine->StopStatisticsThread();
        rig.engine->StopCaptureThread();
        view.reset();
    }
    uint64_t Received() const {
        return core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames);
    }

    bench_rig::SegmentRig rig;
    NoHost host;
    std::unique_ptr<captureui::CCaptureView> view;
    std::unique_ptr<PacedFeeder> feeder;
};

// The controls that a refresh changes, each painted where it sits in the form.
void PaintControls(captureui::CCaptureView& view, QPainter& painter) {
    for (int control :
         {captureui::IDC_STATUS_LAMP, captureui::IDC_CLOCK_PANEL, captureui::IDC_RECEIVED_PACKETS,
          captureui::IDC_CAPTURED_PACKETS, captureui::IDC_RECEIVED_KBYTES,
          captureui::IDC_CAPTURED_KBYTES, captureui::IDC_RECEIVED_PACKETS_METER,
          captureui::IDC_CAPTURED_PACKETS_METER, captureui::IDC_RECEIVED_KBYTES_METER,
          captureui::IDC_CAPTURED_KBYTES_METER}) {
        QWidget* widget = view.GetDlgItem(control);
        widget->render(&painter, widget->mapTo(&view, QPoint(0, 0)));
    }
}

void BM_PanelRefreshUnderLoad(benchmark::State& state) {
    const bool wholeForm = state.range(0) != 0;
    LiveCapture live;
    QImage image(live.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        live.view->OnTimer();
        QPainter painter(&image);
        if (wholeForm)
            live.view->render(&painter);
        else
            PaintControls(*live.view, painter);
    }
    auto* meter = dynamic_cast<captureui::CLevelMeter*>(
        live.view->GetDlgItem(captureui::IDC_RECEIVED_PACKETS_METER));
    state.counters["received_pps_shown"] = meter ? meter->Value() : 0;
}
BENCHMARK(BM_PanelRefreshUnderLoad)
    ->ArgName("whole_form")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The refresh's one lock: taken here first (the lock is re-entrant), so the time is the hold
// alone, without the wait for the capture thread's pass.
void BM_PanelLockHoldUnderLoad(benchmark::State& state) {
    LiveCapture live;
    core::CaptureEngine& engine = *live.rig.engine;
    for (auto _ : state) {
        std::lock_guard lock(engine.GlobalLock());
        const auto start = Clock::now();
        benchmark::DoNotOptimize(engine.ReadRates());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_PanelLockHoldUnderLoad)->UseManualTime()->Unit(benchmark::kNanosecond);

// The whole ReadRates call under load, the wait for the lock included.
void BM_PanelReadRatesUnderLoad(benchmark::State& state) {
    LiveCapture live;
    for (auto _ : state)
        benchmark::DoNotOptimize(live.rig.engine->ReadRates());
}
BENCHMARK(BM_PanelReadRatesUnderLoad)->Unit(benchmark::kNanosecond);

// Frames counted per second over a second, with the panel idle or refreshing every 10 ms.
void BM_CaptureRateWithPanel(benchmark::State& state) {
    const bool refreshing = state.range(0) != 0;
    LiveCapture live;
    QImage image(live.view->size(), QImage::Format_ARGB32_Premultiplied);
    double counted = 0, fed = 0, seconds = 0;
    for (auto _ : state) {
        const uint64_t firstCounted = live.Received(), firstFed = live.feeder->Fed();
        const auto start = Clock::now();
        const auto end = start + 1s;
        while (Clock::now() < end) {
            if (refreshing) {
                live.view->OnTimer();
                QPainter painter(&image);
                live.view->render(&painter);
            }
            std::this_thread::sleep_for(kBusyRefreshInterval);
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        counted += static_cast<double>(live.Received() - firstCounted);
        fed += static_cast<double>(live.feeder->Fed() - firstFed);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["captured_fps"] = counted / seconds;
    state.counters["fed_fps"] = fed / seconds;
}
BENCHMARK(BM_CaptureRateWithPanel)
    ->ArgName("refreshing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
