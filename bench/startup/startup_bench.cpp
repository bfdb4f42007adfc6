// The program's life from outside and the tab bar's refresh: launch to the start-up line,
// SIGTERM to exit, the idle CPU use of a running program on the simulated segment, and one
// refresh of the tab bar over 100 child windows.
//
// The program runs from a copy of an installed tree (TARNWICK_BENCH_INSTALL, else the tree the
// end-to-end fixture installs under the build folder), offscreen, with a registry and runtime
// folder of its own.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "shell/mdi_tabs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A private copy of the installed tree, set up once.
class Installation {
  public:
    static Installation& Get() {
        static Installation installation;
        return installation;
    }
    bool ok() const { return ok_; }
    const fs::path& bin() const { return bin_; }

  private:
    Installation() {
        const char* source = std::getenv("TARNWICK_BENCH_INSTALL");
        const fs::path from = source ? fs::path(source) : fs::path(TW_BUILD_DIR) / "e2e-install";
        char folder[] = "/tmp/tarnwick-bench-XXXXXX";
        if (!mkdtemp(folder) || !fs::exists(from / "bin" / "Tarnwick"))
            return;
        root_ = folder;
        fs::copy(from, root_ / "install", fs::copy_options::recursive);
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        fs::create_directories(root_ / "system");
        // Started through sudo, the program would become sudo's person, who cannot reach root_.
        for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
            unsetenv(name);
        setenv("TARNWICK_TEST", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TARNWICK_REGISTRY", (root_ / "registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("TARNWICK_SYSTEM_DIR", (root_ / "system").c_str(), 1);
        bin_ = root_ / "install" / "bin";
        ok_ = std::system((bin_ / "tarnwick-setup").c_str()) == 0;
    }
    ~Installation() {
        std::error_code error;
        if (!root_.empty())
            fs::remove_all(root_, error);
    }
    fs::path root_;
    fs::path bin_;
    bool ok_ = false;
};

// One run of the program; waits for its start-up line.
class Program {
  public:
    explicit Program(const fs::path& bin) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = (bin / "Tarnwick").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            std::fclose(output_);
    }
    bool WaitForStartUp() {
        char line[256];
        while (output_ && std::fgets(line, sizeof line, output_)) {
            if (std::string(line).find("start-up ended") != std::string::npos)
                return true;
        }
        return false;
    }
    // SIGTERM, then the exit status.
    int Terminate() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    // User and system time in clock ticks.
    long CpuTicks() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long user = 0, system = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14)
                user = std::stol(field);
            if (i == 15) {
                system = std::stol(field);
                break;
            }
        }
        return user + system;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

// The installed tree, or the benchmark is skipped.
Installation* InstalledOrSkip(benchmark::State& state) {
    Installation& install = Installation::Get();
    if (install.ok())
        return &install;
    state.SkipWithError("no installed tree (run ctest -R tarnwick_install first)");
    return nullptr;
}

// A started program, or the benchmark is skipped.
std::unique_ptr<Program> StartedOrSkip(benchmark::State& state, const Installation& install) {
    auto program = std::make_unique<Program>(install.bin());
    if (program->WaitForStartUp())
        return program;
    state.SkipWithError("start-up did not end");
    return nullptr;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_LaunchToStartUpLine(benchmark::State& state) {
    Installation* install = InstalledOrSkip(state);
    if (!install)
        return;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<Program> program = StartedOrSkip(state, *install);
        if (!program)
            return;
        state.SetIterationTime(Seconds(Clock::now() - start));
        program->Terminate();
    }
}
BENCHMARK(BM_LaunchToStartUpLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SigtermToExit(benchmark::State& state) {
    Installation* install = InstalledOrSkip(state);
    if (!install)
        return;
    for (auto _ : state) {
        std::unique_ptr<Program> program = StartedOrSkip(state, *install);
        if (!program)
            return;
        const auto start = Clock::now();
        const int status = program->Terminate();
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the program did not exit cleanly");
    }
}
BENCHMARK(BM_SigtermToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// CPU share of one core over five seconds of a started, untouched program.
void BM_IdleCpu(benchmark::State& state) {
    Installation* install = InstalledOrSkip(state);
    if (!install)
        return;
    double percent = 0;
    for (auto _ : state) {
        std::unique_ptr<Program> program = StartedOrSkip(state, *install);
        if (!program)
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long before = program->CpuTicks();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const long ticks = program->CpuTicks() - before;
        const double elapsed = Seconds(Clock::now() - start);
        percent = 100.0 * ticks / sysconf(_SC_CLK_TCK) / elapsed;
        program->Terminate();
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

QApplication& Qt() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void BM_TabRefresh100Children(benchmark::State& state) {
    Qt();
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    shell::CMdiTabHost host;
    host.Attach(&frame, 515);
    frame.resize(1024, 768);
    frame.show();
    for (int i = 0; i < 100; ++i) {
        auto* child = area->addSubWindow(new QWidget);
        child->setWindowTitle(QString("Window %1").arg(i));
        child->show();
    }
    host.Tabs()->Refresh();
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Tabs()->Refresh());
    state.counters["tabs"] = host.Tabs()->count();
}
BENCHMARK(BM_TabRefresh100Children)->Unit(benchmark::kMicrosecond);

}  // namespace
