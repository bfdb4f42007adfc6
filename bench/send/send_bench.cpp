// The Transmission Panel's sending thread through grab2k: 60-byte frames back to back on the
// simulated segment and (as root) on a veth pair in a namespace of its own, and the accuracy and
// CPU use of a 1-ms interval over 10 s.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/engine/capture_engine.h"
#include "core/send/send_thread.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"

namespace {

constexpr uint32_t kBurst = 200000;

// Wakes the bench when the sending thread reports its end.
class DonePoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT message, core::MessageWParam, core::MessageLParam) override {
        std::lock_guard lock(mutex_);
        done_ = done_ || message == core::WM_SEND_DONE;
        cv_.notify_all();
        return true;
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return done_; });
        done_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
};

std::vector<uint8_t> Frame60() {
    std::vector<uint8_t> f(60, 0);
    const uint8_t head[] = {2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x88, 0xB5};
    std::memcpy(f.data(), head, sizeof head);
    return f;
}

// The engine on grab2k, its adapter the first the stand-in offers: simulated adapter 0, or the
// veth end inside the bench's namespace.
class Rig {
  public:
    explicit Rig(bool veth) {
        if (veth) {
            if (!drivers_testing::CanMakeNamespaces()) {
                error = "needs root for a network namespace of its own";
                return;
            }
            space_.emplace("send");
            if (!space_->ok()) {
                error = space_->error();
                return;
            }
            inside_.emplace(*space_);
        }
        machine_.emplace("2000", veth ? 0 : 2);
        if (veth)
            drivers::testing::RebootWithInterfaces({space_->first()});
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        engine = std::make_unique<core::CaptureEngine>(&poster);
        engine->ChangeSettings([&](SystemSettings& settings) {
            settings.InstallDir = machine_->installDir().string();
        });
        const core::CaptureLibrary& lib = engine->CaptureLib();
        if (!engine->BindLibrary() || lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY) != 1) {
            error = "grab2k does not load";
            return;
        }
        char names[4096] = {};
        uint32_t length = sizeof names;
        auto adapter = std::make_unique<core::AdapterRecord>();
        if (lib.m_pfnDriverGetAdapterNames(names, &length) != 0 || !names[0]) {
            error = "no adapter";
            return;
        }
        std::snprintf(adapter->name, sizeof adapter->name, "%s", names);
        adapter->handle = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
        if (!adapter->handle) {
            error = "the adapter does not open";
            return;
        }
        engine->AddAdapter(std::move(adapter));
    }
    ~Rig() {
        if (!engine)
            return;
        engine->CloseCurrentAdapter();
        if (engine->CaptureLib().m_pfnUnloadDriver)
            engine->CaptureLib().m_pfnUnloadDriver();
        engine.reset();
    }

    std::string error;
    DonePoster poster;
    std::unique_ptr<core::CaptureEngine> engine;

  private:
    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
};

void BM_SendBackToBack(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    core::SendThread sender(*rig.engine, nullptr);
    uint64_t sent = 0, failed = 0;
    for (auto _ : state) {
        sender.Start({Frame60(), 0, kBurst});
        rig.poster.Wait();
        sent += sender.Succeeded();
        failed += sender.Failed();
    }
    state.SetItemsProcessed(static_cast<int64_t>(sent));
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_SendBackToBack)
    ->ArgName("veth")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// 10,001 sends at 1 ms: 10,000 intervals, about 10 s; the bench thread sleeps meanwhile.
void BM_SendEveryMillisecond(benchmark::State& state) {
    Rig rig(false);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    core::SendThread sender(*rig.engine, nullptr);
    for (auto _ : state) {
        // What the process uses without sending, taken off below.
        const double idleBefore = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["idle_cpu_percent"] = (ProcessCpuSeconds() - idleBefore) / 2 * 100;
        const double cpuBefore = ProcessCpuSeconds();
        const auto before = std::chrono::steady_clock::now();
        sender.Start({Frame60(), 1, 10001});
        rig.poster.Wait();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - before;
        state.counters["mean_interval_ms"] = elapsed.count() * 1000.0 / 10000.0;
        state.counters["cpu_percent"] = (ProcessCpuSeconds() - cpuBefore) / elapsed.count() * 100;
        state.counters["sent"] = sender.Succeeded();
    }
}
BENCHMARK(BM_SendEveryMillisecond)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
