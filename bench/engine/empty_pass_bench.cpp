// What the capture thread costs while the wire is quiet, through grab2k and the stand-in driver:
//
// - EmptyPass/Segment: one CaptureStep that finds nothing pending on the simulated adapter.
// - EmptyPass/Interface: the same on one end of a veth pair in a namespace of the benchmark's own
//   (the packet socket's ring); needs root, skipped without it.
// - QuietThread/Interface: the capture thread capturing to memory for a second on that quiet end,
//   once it made the buffer's entries; reported are its CPU time as a share of one core and its
//   wake-ups (voluntary context switches) a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/engine/capture_engine.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "engine_rig.h"

namespace {

// The engine bound to grab2k on a stand-in machine whose one adapter is the first end of a veth
// pair in a namespace of the rig's own; ok() false where that cannot be had.
class InterfaceRig {
  public:
    InterfaceRig() {
        if (!drivers_testing::CanMakeNamespaces())
            return;
        space_.emplace("quiet");
        if (!space_->ok())
            return;
        inside_.emplace(*space_);
        machine_.emplace("2000", 0);
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        drivers::testing::RebootWithInterfaces({space_->first()});
        engine = std::make_unique<core::CaptureEngine>();
        engine->ChangeSettings([&](SystemSettings& settings) {
            settings.InstallDir = machine_->installDir().string();
            settings.PacketNum = 9999;
        });
        const core::CaptureLibrary& lib = engine->CaptureLib();
        if (!engine->BindLibrary() || lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY) != 1)
            return;
        loaded_ = true;
        char names[4096] = {};
        uint32_t length = sizeof names;
        if (lib.m_pfnDriverGetAdapterNames(names, &length) != 0 || !names[0])
            return;
        auto adapter = std::make_unique<core::AdapterRecord>();
        std::snprintf(adapter->name, sizeof adapter->name, "%s", names);
        adapter->handle = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
        if (!adapter->handle)
            return;
        engine->AddAdapter(std::move(adapter));
        ok_ = true;
    }
    ~InterfaceRig() {
        if (!engine)
            return;
        engine->StopCaptureThread();
        engine->CloseCurrentAdapter();
        if (loaded_)
            engine->CaptureLib().m_pfnUnloadDriver();
        engine.reset();
    }
    InterfaceRig(const InterfaceRig&) = delete;
    InterfaceRig& operator=(const InterfaceRig&) = delete;

    bool ok() const { return ok_; }

    std::unique_ptr<core::CaptureEngine> engine;

  private:
    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    bool loaded_ = false;
    bool ok_ = false;
};

void RunEmptyPasses(benchmark::State& state, core::CaptureEngine& engine) {
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.CaptureStep());
}

void BM_EmptyPassSegment(benchmark::State& state) {
    engine_rig::Rig rig;
    rig.Configure(engine_rig::kMemory, false);
    RunEmptyPasses(state, *rig.engine);
}
BENCHMARK(BM_EmptyPassSegment)->Name("EmptyPass/Segment")->Unit(benchmark::kMicrosecond);

void BM_EmptyPassInterface(benchmark::State& state) {
    InterfaceRig rig;
    if (!rig.ok()) {
        state.SkipWithError("needs root (for a network namespace of the benchmark's own)");
        return;
    }
    rig.engine->SetCaptureState(core::CAPTURE_RUNNING);
    RunEmptyPasses(state, *rig.engine);
}
BENCHMARK(BM_EmptyPassInterface)->Name("EmptyPass/Interface")->Unit(benchmark::kMicrosecond);

// A thread's time on the CPU (nanoseconds) and its voluntary context switches so far.
struct ThreadUse {
    double cpuNanoseconds = 0;
    double wakeUps = 0;
};

std::optional<ThreadUse> ReadThreadUse(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name)
            continue;
        ThreadUse use;
        std::ifstream(task.path() / "schedstat") >> use.cpuNanoseconds;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                use.wakeUps = std::stod(line.substr(line.find(':') + 1));
        return use;
    }
    return std::nullopt;
}

void BM_QuietThreadInterface(benchmark::State& state) {
    InterfaceRig rig;
    if (!rig.ok()) {
        state.SkipWithError("needs root (for a network namespace of the benchmark's own)");
        return;
    }
    rig.engine->SetCaptureState(core::CAPTURE_RUNNING);
    rig.engine->StartCaptureThread();
    // Past the making of the capture buffer's entries, which the thread does first.
    while (rig.engine->SpareEntryCount() < rig.engine->CopySettings().PacketNum)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    double cpu = 0, wakeUps = 0, seconds = 0;
    for (auto _ : state) {
        const auto before = ReadThreadUse("tw-capture");
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto after = ReadThreadUse("tw-capture");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!before || !after) {
            state.SkipWithError("no tw-capture thread");
            return;
        }
        cpu += after->cpuNanoseconds - before->cpuNanoseconds;
        wakeUps += after->wakeUps - before->wakeUps;
    }
    state.counters["core%"] = 100 * cpu / 1e9 / seconds;
    state.counters["wakeups/s"] = wakeUps / seconds;
}
BENCHMARK(BM_QuietThreadInterface)
    ->Name("QuietThread/Interface")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
