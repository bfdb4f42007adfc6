// A person's capture in the running program: the capture panel capturing while every monitor
// window is open, 100,000 frames a run sent by the other station on the simulated segment as
// fast as the capture thread takes them. Measured: the frames per second the capture thread
// takes, and how long the user-interface thread spends on one tick of a window's refresh timer
// meanwhile (the longest and the median).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../running_program.h"
#include "../segment_rig.h"
#include "captureui/capture_view.h"
#include "captureui/capture_window.h"
#include "core/engine/counters.h"
#include "drivers/testing.h"
#include "monitorsui/station_view.h"
#include "shell/shell_ids.h"
#include "ui/window_handle.h"
#include "window_types.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kFramesPerRun = 100'000;
constexpr size_t kOtherStation = 1;
// Timers this short are idle work, not a window's refresh.
constexpr int kShortestRefreshMs = 100;

// A tick of a window's refresh timer. Station Information's tick posts its refresh to the list,
// so the list's handling of that message is the tick's work.
bool IsRefreshTick(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Timer) {
        auto* timer = qobject_cast<QTimer*>(receiver);
        return timer && timer->interval() >= kShortestRefreshMs;
    }
    return event->type() == ui::PostedMessage::eventType() &&
           static_cast<ui::PostedMessage*>(event)->message() == monitorsui::WM_STATION_REFRESH;
}

// Times every refresh tick that the user-interface thread handles while on.
class TickTimingApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing_ || !IsRefreshTick(receiver, event))
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        ticks_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return handled;
    }
    void Time(bool on) { timing_ = on; }
    std::vector<double>& Ticks() { return ticks_; }

  private:
    bool timing_ = false;
    std::vector<double> ticks_;
};

TickTimingApplication& Application() {
    return *static_cast<TickTimingApplication*>(QCoreApplication::instance());
}

// The other station sends `count` frames, held back while more than two passes wait unread so
// that the simulated adapter drops none.
class StationSender {
  public:
    StationSender(const core::CaptureEngine& engine, uint64_t count)
        : engine_(engine), thread_([this, count] { Run(count); }) {}
    ~StationSender() { thread_.join(); }
    StationSender(const StationSender&) = delete;
    StationSender& operator=(const StationSender&) = delete;

  private:
    uint64_t Unread(uint64_t sent) const {
        return sent - (core::LoadCounter(engine_.StatsForSingleLoads().receivedFrames) - first_);
    }
    void Run(uint64_t count) {
        static const std::vector<bench_rig::Bytes> pass = bench_rig::PassFrames(1000, 0);
        uint64_t sent = 0;
        while (sent < count) {
            while (Unread(sent) > 2 * uint64_t(bench_rig::kPass))
                std::this_thread::sleep_for(20us);
            const uint64_t batch = std::min<uint64_t>(bench_rig::kPass, count - sent);
            for (uint64_t i = 0; i < batch; ++i)
                if (!drivers::testing::Transmit(kOtherStation, pass[i]))
                    std::abort();
            sent += batch;
        }
    }

    const core::CaptureEngine& engine_;
    const uint64_t first_ = core::LoadCounter(engine_.StatsForSingleLoads().receivedFrames);
    std::thread thread_;
};

// The program with every window type, the capture panel capturing and every monitor window open.
struct CapturingSession : bench::RunningProgram {
    CapturingSession() : bench::RunningProgram(RegisterWindowTypes) {
        for (win::UINT id :
             {shell::ID_CAPTURE_PANEL, shell::ID_NETWORK_INFORMATION, shell::ID_STATION_INFORMATION,
              shell::ID_EVENT_LOG, shell::ID_TRAFFIC_INFORMATION, shell::ID_TRAFFIC_HISTORY})
            if (!app.m_pMainFrame->Router().Route(id))
                std::abort();
        Settle(50ms);
        auto* capture = dynamic_cast<captureui::CCaptureFormView*>(
            app.m_pCaptureFrame ? app.m_pCaptureFrame->GetActiveView() : nullptr);
        if (!capture)
            std::abort();
        start =
            dynamic_cast<QPushButton*>(capture->form().GetDlgItem(captureui::IDC_START_CAPTURE));
        if (!start)
            std::abort();
        start->click();
        if (app.m_Engine.CaptureState() != core::CAPTURE_RUNNING)
            std::abort();
    }
    ~CapturingSession() { start->click(); }

    uint64_t Received() const {
        return core::LoadCounter(app.m_Engine.StatsForSingleLoads().receivedFrames);
    }
    // The event loop as the program runs it, until the capture thread has taken `goal` frames.
    void RunEventLoopUntil(uint64_t goal) const {
        QEventLoop loop;
        QTimer poll;
        poll.callOnTimeout([&] {
            if (Received() >= goal)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
    }
    static void Settle(std::chrono::milliseconds span) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QPushButton* start = nullptr;
};

// One session for every run of the benchmark, ended before the application in main.
std::unique_ptr<CapturingSession> sharedSession;

CapturingSession& Session() {
    if (!sharedSession)
        sharedSession = std::make_unique<CapturingSession>();
    return *sharedSession;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// One run: the other station sends 100,000 frames while the user-interface thread keeps to its
// event loop; the run ends when the capture thread has taken the last of them.
void BM_CaptureWithEveryMonitorOpen(benchmark::State& state) {
    CapturingSession& session = Session();
    TickTimingApplication& application = Application();
    application.Ticks().clear();
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t goal = session.Received() + kFramesPerRun;
        application.Time(true);
        const auto begin = Clock::now();
        {
            StationSender sender(session.app.m_Engine, kFramesPerRun);
            session.RunEventLoopUntil(goal);
        }
        const double run = std::chrono::duration<double>(Clock::now() - begin).count();
        application.Time(false);
        state.SetIterationTime(run);
        seconds += run;
    }
    const std::vector<double>& ticks = application.Ticks();
    state.counters["frames_per_second"] =
        double(kFramesPerRun) * double(state.iterations()) / seconds;
    state.counters["ticks"] = double(ticks.size());
    state.counters["tick_max_ms"] =
        ticks.empty() ? 0 : *std::max_element(ticks.begin(), ticks.end());
    state.counters["tick_median_ms"] = Percentile(ticks, 0.5);
}
// Runs for five seconds of capture: a few ticks of every refresh timer.
BENCHMARK(BM_CaptureWithEveryMonitorOpen)
    ->MinTime(5.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunProgramBenchmarks<TickTimingApplication>(argc, argv,
                                                              [] { sharedSession.reset(); });
}
