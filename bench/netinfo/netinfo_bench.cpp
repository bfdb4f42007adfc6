// Network Information window costs while the capture thread counts a million frames a second
// from the simulated adapter: one refresh of each page (snapshot under the lock, then the
// texts), all eight pages' share of a core at one refresh a second each, the hold of the global
// lock for the scalar snapshot and for the port-range sums (default and widest ranges), and one
// export to a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "../engine/engine_rig.h"
#include "core/engine/counters.h"
#include "monitors/app_port_order.h"
#include "monitors/network_export.h"
#include "monitors/network_pages.h"
#include "monitors/network_snapshot.h"
#include "monitors/network_status.h"

namespace {

using engine_rig::Bytes;
using engine_rig::Rig;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerMs = 1000;

// TCP and UDP frames over a spread of ports, so that the port tables fill.
std::vector<Bytes> MixedFrames() {
    std::vector<Bytes> frames;
    for (int i = 0; i < kFramesPerMs; ++i) {
        Bytes f = engine_rig::Frame(0, 1 + i % 50, 60 + (i * 37) % 1455);
        f[23] = i % 3 ? 17 : 6;
        const uint16_t port = static_cast<uint16_t>((i * 131) % 65536);
        f[34] = static_cast<uint8_t>(port >> 8), f[35] = static_cast<uint8_t>(port);
        frames.push_back(std::move(f));
    }
    return frames;
}

// The capture thread counting what a feeder puts on the adapter at a million frames a second.
class FedEngine {
  public:
    FedEngine() {
        rig_.Configure(engine_rig::kIdle, false);
        rig_.engine->StartCaptureThread();
        feeder_ = std::thread([this] { Feed(); });
    }
    ~FedEngine() {
        stop_ = true;
        feeder_.join();
        rig_.engine->StopCaptureThread();
    }
    core::CaptureEngine& engine() { return *rig_.engine; }

  private:
    void Feed() {
        const std::vector<Bytes> frames = MixedFrames();
        auto next = Clock::now();
        while (!stop_) {
            Rig::Inject(frames);
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    }

    Rig rig_;
    std::atomic<bool> stop_{false};
    std::thread feeder_;
};

FedEngine& Fed() {
    static FedEngine fed;
    return fed;
}

const monitors::InUseAppPorts& DefaultPorts() {
    static const monitors::InUseAppPorts ports =
        monitors::SortedInUseAppPorts(core::DefaultAppPortTable());
    return ports;
}

// Eleven ranges over every port of both tables, then the closing record.
monitors::InUseAppPorts WidestPorts() {
    core::AppPortTable table = core::DefaultAppPortTable();
    for (size_t i = 0; i + 1 < table.size(); ++i)
        table[i].portLow = 0, table[i].portHigh = 0xFFFFFFFF;
    return monitors::SortedInUseAppPorts(table);
}

// One refresh of tab `index` (0 the status page) as the window's timer runs it.
void RefreshPage(core::CaptureEngine& engine, size_t index, monitors::DistributionTexts& texts) {
    const monitors::DistributionPage* page =
        index == 0 ? nullptr : &monitors::DistributionPages()[index - 1];
    if (page == &monitors::ApplicationPage()) {
        const monitors::InUseAppPorts& ports = DefaultPorts();
        const monitors::NetworkSnapshot snapshot =
            monitors::TakeNetworkSnapshot(engine, ports, monitors::ApplicationSummedRows(ports));
        benchmark::DoNotOptimize(monitors::UpdateApplicationStatistics(
            ports, snapshot.counters, snapshot.summedCounts(), texts));
        return;
    }
    const core::NetworkCounters counters = engine.SnapshotNetworkCounters();
    if (page) {
        benchmark::DoNotOptimize(monitors::UpdateStatistics(*page, counters, texts));
        return;
    }
    TimeFields now{};
    TimeCnv(time(nullptr), &now);
    benchmark::DoNotOptimize(monitors::UpdateStatusStatistics(
        counters, now, monitors::RunSeconds(engine.SteadyStart())));
}

monitors::DistributionTexts TextsOf(size_t index) {
    if (index == 0)
        return {};
    const monitors::DistributionPage& page = monitors::DistributionPages()[index - 1];
    return &page == &monitors::ApplicationPage() ? monitors::InitialApplicationTexts(DefaultPorts())
                                                 : monitors::InitialTexts(page);
}

void BM_PageRefresh(benchmark::State& state) {
    core::CaptureEngine& engine = Fed().engine();
    const auto index = static_cast<size_t>(state.range(0));
    monitors::DistributionTexts texts = TextsOf(index);
    for (auto _ : state)
        RefreshPage(engine, index, texts);
    state.SetLabel(monitors::NetworkTabs()[index].caption);
}
BENCHMARK(BM_PageRefresh)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The eight pages once each: at one refresh a second, this time over a second is their share.
void BM_AllPagesRefresh(benchmark::State& state) {
    core::CaptureEngine& engine = Fed().engine();
    std::vector<monitors::DistributionTexts> texts;
    for (size_t i = 0; i < 8; ++i)
        texts.push_back(TextsOf(i));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (size_t i = 0; i < 8; ++i)
            RefreshPage(engine, i, texts[i]);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["core_percent"] = seconds / static_cast<double>(state.iterations()) * 100.0;
}
BENCHMARK(BM_AllPagesRefresh)->Unit(benchmark::kMicrosecond);

// The time the lock is held: taken here, the copy or the sums inside, the clock inside too.
template <typename Work>
void MeasureHold(benchmark::State& state, Work work) {
    core::CaptureEngine& engine = Fed().engine();
    std::vector<double> holds;
    holds.reserve(1 << 20);
    for (auto _ : state) {
        std::lock_guard lock(engine.GlobalLock());
        const auto start = Clock::now();
        work(engine);
        const double held = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(held);
        if (holds.size() < holds.capacity())
            holds.push_back(held);
    }
    // The longest holds are the lock holder being put off the core on a busy machine.
    std::sort(holds.begin(), holds.end());
    state.counters["p99_us"] = holds.empty() ? 0 : holds[holds.size() * 99 / 100] * 1e6;
}

void BM_ScalarSnapshotHold(benchmark::State& state) {
    MeasureHold(state, [](core::CaptureEngine& engine) {
        benchmark::DoNotOptimize(core::CopyNetworkCounters(engine.Stats()));
    });
}
BENCHMARK(BM_ScalarSnapshotHold)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 0: the default table; 1: eleven ranges over every port of both tables.
void BM_PortSumsHold(benchmark::State& state) {
    const monitors::InUseAppPorts ports = state.range(0) ? WidestPorts() : DefaultPorts();
    const size_t n = static_cast<size_t>(monitors::ApplicationSummedRows(ports));
    std::array<uint64_t, core::APP_PORT_ENTRIES> counts{};
    MeasureHold(state, [&](core::CaptureEngine& engine) {
        core::SumPortRanges(engine.Stats(), ports.records().first(n), std::span(counts).first(n));
        benchmark::DoNotOptimize(counts);
    });
}
BENCHMARK(BM_PortSumsHold)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 0: space-padded, 1: tab-separated, 2: comma-separated.
void BM_Export(benchmark::State& state) {
    core::CaptureEngine& engine = Fed().engine();
    const char* names[] = {"export.prn", "export.txt", "export.csv"};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tarnwick-netinfo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / names[state.range(0)]).string();
    for (auto _ : state)
        benchmark::DoNotOptimize(monitors::ExportNetworkInformation(engine, DefaultPorts(), path));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Export)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The rate the capture thread actually counted during the runs above.
void BM_FedRate(benchmark::State& state) {
    core::CaptureEngine& engine = Fed().engine();
    for (auto _ : state) {
        const uint64_t first = core::LoadCounter(engine.StatsForSingleLoads().receivedFrames);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t last = core::LoadCounter(engine.StatsForSingleLoads().receivedFrames);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["frames_per_s"] = static_cast<double>(last - first) / seconds;
    }
}
BENCHMARK(BM_FedRate)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
