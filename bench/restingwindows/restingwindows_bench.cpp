// The window side of the running program, measured from outside its event loop:
// - direct decoding while the other station sends 625,000 frames a second and four monitor
//   windows are open: the summary rows the decoder window shows a second;
// - the program with ten windows open, capturing, and nothing on the wire: how often each
//   thread wakes a second (its voluntary context switches in /proc/self/task) and how much of
//   a core the whole program uses.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../running_program.h"
#include "../segment_rig.h"
#include "captureui/capture_view.h"
#include "captureui/capture_window.h"
#include "core/capture_save.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "drivers/testing.h"
#include "shell/shell_ids.h"
#include "window_types.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kOtherStation = 1;
constexpr double kLoadFramesPerSecond = 625'000;
constexpr auto kRun = 3s;

// The other station sends at a steady rate, a burst every millisecond, until destroyed.
class PacedSender {
  public:
    explicit PacedSender(double framesPerSecond)
        : perBurst_(static_cast<int>(framesPerSecond / 1000)), thread_([this] { Run(); }) {}
    ~PacedSender() {
        stop_ = true;
        thread_.join();
    }
    PacedSender(const PacedSender&) = delete;
    PacedSender& operator=(const PacedSender&) = delete;

    uint64_t Sent() const { return sent_; }

  private:
    void Run() {
        static const std::vector<bench_rig::Bytes> pass = bench_rig::PassFrames(1000, 0);
        auto next = Clock::now();
        size_t at = 0;
        while (!stop_) {
            for (int i = 0; i < perBurst_; ++i, at = (at + 1) % pass.size())
                drivers::testing::Transmit(kOtherStation, pass[at]);
            sent_ += uint64_t(perBurst_);
            next += 1ms;
            std::this_thread::sleep_until(next);
        }
    }

    const int perBurst_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};

// The event loop as the program runs it, for `span`.
void RunEventLoopFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program with every window type registered, and the windows a benchmark opens.
struct Session : bench::RunningProgram {
    Session() : bench::RunningProgram(RegisterWindowTypes) {}

    void Open(std::initializer_list<win::UINT> commands) {
        for (win::UINT id : commands)
            if (!app.m_pMainFrame->Router().Route(id))
                std::abort();
        RunEventLoopFor(50ms);
    }
    // A decoder window over a capture file of one frame.
    decoderui::CChildFrame* OpenDecoderWindow() {
        const std::string path =
            (machine.installDir() / "tmp" / ("one" + std::to_string(files++) + ".tnw")).string();
        const bench_rig::Bytes frame = bench_rig::Frame(2, 1);
        const core::CapturePacketRef packets[] = {
            {{1000, 0}, uint32_t(frame.size()), frame.data()}};
        if (!core::SaveCaptureFile(path, "", packets))
            std::abort();
        if (!app.OpenDocumentFile(QString::fromStdString(path)))
            std::abort();
        return dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
    }
    void StartCapturePanel() {
        auto* capture = dynamic_cast<captureui::CCaptureFormView*>(
            app.m_pCaptureFrame ? app.m_pCaptureFrame->GetActiveView() : nullptr);
        auto* start = capture ? dynamic_cast<QPushButton*>(
                                    capture->form().GetDlgItem(captureui::IDC_START_CAPTURE))
                              : nullptr;
        if (!start)
            std::abort();
        start->click();
        if (app.m_Engine.CaptureState() != core::CAPTURE_RUNNING)
            std::abort();
    }

    int files = 0;
};

std::unique_ptr<Session> sharedSession;

// The rows a direct-decoding window shows a second while the wire is busy.
void BM_DirectDecodingUnderLoad(benchmark::State& state) {
    sharedSession = std::make_unique<Session>();
    Session& session = *sharedSession;
    session.Open({shell::ID_NETWORK_INFORMATION, shell::ID_STATION_INFORMATION,
                  shell::ID_TRAFFIC_INFORMATION, shell::ID_TRAFFIC_HISTORY});
    decoderui::CChildFrame* frame = session.OpenDecoderWindow();
    frame->parentWidget()->showMaximized();
    decoderui::CQuendleView* list = frame->ListView();
    double rowsPerSecond = 0;
    double offered = 0;
    for (auto _ : state) {
        list->OnStartDirectDecoding();
        if (!list->IsDirectDecodingView())
            std::abort();
        PacedSender sender(kLoadFramesPerSecond);
        RunEventLoopFor(200ms);
        const int firstRows = list->Table()->model()->rowCount();
        const uint64_t firstSent = sender.Sent();
        const auto begin = Clock::now();
        RunEventLoopFor(std::chrono::duration_cast<std::chrono::milliseconds>(kRun));
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        rowsPerSecond = (list->Table()->model()->rowCount() - firstRows) / seconds;
        offered = double(sender.Sent() - firstSent) / seconds;
        state.SetIterationTime(seconds);
        list->OnStopDirectDecoding();
    }
    state.counters["rows_per_second"] = rowsPerSecond;
    state.counters["load_frames_per_second"] = offered;
    sharedSession.reset();
}
BENCHMARK(BM_DirectDecodingUnderLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// What each thread has done so far, by its name ("main" for the program's own).
struct ThreadWork {
    uint64_t wakes = 0;  // voluntary context switches
    uint64_t ticks = 0;  // processor time, in clock ticks
};

ThreadWork ReadThreadWork(const std::filesystem::path& task) {
    ThreadWork work;
    std::ifstream status(task / "status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            work.wakes = std::stoull(line.substr(24));
    }
    // utime and stime are the 14th and 15th fields, after the name in parentheses.
    std::ifstream stat(task / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            work.ticks += std::stoull(field);
    }
    return work;
}

std::map<std::string, ThreadWork> WorkByThread() {
    std::map<std::string, ThreadWork> work;
    const std::string self = std::to_string(getpid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (task.path().filename() == self)
            name = "main";
        const ThreadWork one = ReadThreadWork(task.path());
        work[name].wakes += one.wakes;
        work[name].ticks += one.ticks;
    }
    return work;
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ten windows open, the capture panel capturing, nothing on the wire.
void BM_IdleProgram(benchmark::State& state) {
    sharedSession = std::make_unique<Session>();
    Session& session = *sharedSession;
    session.Open({shell::ID_CAPTURE_PANEL, shell::ID_NETWORK_INFORMATION,
                  shell::ID_STATION_INFORMATION, shell::ID_EVENT_LOG, shell::ID_TRAFFIC_INFORMATION,
                  shell::ID_TRAFFIC_HISTORY});
    for (int i = 0; i < 4; ++i)
        session.OpenDecoderWindow();
    session.StartCapturePanel();
    RunEventLoopFor(500ms);
    std::map<std::string, ThreadWork> before, after;
    double seconds = 0, processor = 0;
    for (auto _ : state) {
        before = WorkByThread();
        const double processorBefore = ProcessorSeconds();
        const auto begin = Clock::now();
        RunEventLoopFor(std::chrono::duration_cast<std::chrono::milliseconds>(kRun));
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        processor = ProcessorSeconds() - processorBefore;
        after = WorkByThread();
        state.SetIterationTime(seconds);
    }
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    for (const auto& [name, work] : after) {
        state.counters["wakes_per_second_" + name] =
            double(work.wakes - before[name].wakes) / seconds;
        state.counters["core_percent_" + name] =
            100 * double(work.ticks - before[name].ticks) / ticksPerSecond / seconds;
    }
    state.counters["core_percent"] = 100 * processor / seconds;
    sharedSession.reset();
}
BENCHMARK(BM_IdleProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunProgramBenchmarks(argc, argv, [] { sharedSession.reset(); });
}
