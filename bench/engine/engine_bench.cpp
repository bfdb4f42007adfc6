// Capture-engine throughput: frames per second through one capture pass (CaptureStep) and
// through the running capture thread, idle and capturing to memory, with an empty and a set
// capture filter, with 1, 1,000 and 100,000 stations; and the memory one buffered packet costs.
//
// "Segment" runs read through grab2k and the stand-in driver from the simulated adapter, as the
// program does; "Memory" runs bind a read that serves ready records, which measures the pass
// alone without the stand-in's share.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "engine_rig.h"

namespace {

using namespace engine_rig;

void Arguments(benchmark::internal::Benchmark* b) {
    for (int mode : {kIdle, kMemory})
        for (int filter : {0, 1})
            for (int stations : {1, 1000, 100000})
                b->Args({mode, filter, stations});
    b->ArgNames({"memory", "filter", "stations"});
}

void BM_CaptureStepSegment(benchmark::State& state) {
    Rig rig;
    const auto stations = static_cast<uint32_t>(state.range(2));
    rig.LearnStations(stations);
    rig.Configure(static_cast<int>(state.range(0)), state.range(1) != 0);
    uint32_t first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rig::Inject(PassFrames(stations, first));
        first += kPass;
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.engine->CaptureStep());
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_CaptureStepSegment)->Apply(Arguments)->Unit(benchmark::kMillisecond);

void BM_CaptureStepMemory(benchmark::State& state) {
    Rig rig;
    const auto stations = static_cast<uint32_t>(state.range(2));
    rig.LearnStations(stations);
    rig.Configure(static_cast<int>(state.range(0)), state.range(1) != 0);
    rig.ServeFromMemory(stations);
    for (auto _ : state) {
        memoryDriver.left = kPass;
        benchmark::DoNotOptimize(rig.engine->CaptureStep());
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_CaptureStepMemory)->Apply(Arguments)->Unit(benchmark::kMillisecond);

// The running capture thread fed on the simulated adapter while it runs: another thread puts a
// pass of frames on the adapter whenever fewer than `ahead` passes wait, and the time runs from
// the first frame to the last one counted. Sustained: the thread's loop and waits, the reads
// through the stand-in and the passes, for a million frames. The feeder and the thread share the
// stand-in's queue lock and heap, which the stand-in pays for on every frame.
void FeedThread(benchmark::State& state, Rig& rig, uint32_t stations, int ahead) {
    constexpr int kPasses = 100;
    std::vector<std::vector<Bytes>> passes;
    for (int p = 0; p < 8; ++p)
        passes.push_back(PassFrames(stations, static_cast<uint32_t>(p * kPass)));
    rig.engine->StartCaptureThread();
    for (auto _ : state) {
        const uint64_t first = core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames);
        const uint64_t target = first + uint64_t{kPasses} * kPass;
        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < kPasses; ++p) {
            // Looking at the counter now and then only: its cache line is the capture thread's.
            while (first + uint64_t(p) * kPass -
                       core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames) >=
                   uint64_t(ahead) * kPass)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            Rig::Inject(passes[p % passes.size()]);
        }
        while (core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames) < target)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    rig.engine->StopCaptureThread();
    state.SetItemsProcessed(state.iterations() * kPasses * kPass);
}

void BM_CaptureThreadSegment(benchmark::State& state) {
    Rig rig;
    const auto stations = static_cast<uint32_t>(state.range(2));
    rig.LearnStations(stations);
    rig.Configure(static_cast<int>(state.range(0)), state.range(1) != 0);
    FeedThread(state, rig, stations, 1);
}
BENCHMARK(BM_CaptureThreadSegment)
    ->Apply(Arguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The running capture thread draining a backlog: 400,000 frames (what a 30,000 KB receive
// buffer holds) wait on the simulated adapter when it starts. The stand-in's queue is then far
// larger than the caches, so this is the slow case of the stand-in.
void BM_CaptureThreadSegmentBacklog(benchmark::State& state) {
    Rig rig;
    const auto stations = static_cast<uint32_t>(state.range(2));
    rig.LearnStations(stations);
    rig.Configure(static_cast<int>(state.range(0)), state.range(1) != 0);
    constexpr int kPasses = 40;
    uint32_t first = 0;
    for (auto _ : state) {
        for (int p = 0; p < kPasses; ++p, first += kPass)
            Rig::Inject(PassFrames(stations, first));
        const uint64_t target =
            core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames) +
            uint64_t{kPasses} * kPass;
        const auto start = std::chrono::steady_clock::now();
        rig.engine->StartCaptureThread();
        while (core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames) < target)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto end = std::chrono::steady_clock::now();
        rig.engine->StopCaptureThread();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kPasses * kPass);
}
BENCHMARK(BM_CaptureThreadSegmentBacklog)
    ->Args({kIdle, 0, 1000})
    ->Args({kMemory, 0, 1000})
    ->Args({kMemory, 1, 1000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The running capture thread with the reads served from memory: its loop and passes alone.
void BM_CaptureThreadMemory(benchmark::State& state) {
    Rig rig;
    const auto stations = static_cast<uint32_t>(state.range(2));
    rig.LearnStations(stations);
    rig.Configure(static_cast<int>(state.range(0)), state.range(1) != 0);
    rig.ServeFromMemory(stations);
    memoryDriver.left = -1;  // never empty
    rig.engine->StartCaptureThread();
    int64_t total = 0;
    for (auto _ : state) {
        const uint64_t first = core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t last = core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames);
        const auto end = std::chrono::steady_clock::now();
        total += static_cast<int64_t>(last - first);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    rig.engine->StopCaptureThread();
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_CaptureThreadMemory)
    ->Args({kMemory, 0, 1000})
    ->Args({kIdle, 0, 1000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Heap bytes the capture buffer holds per packet, entry, classification and frame copy together.
void BM_MemoryPerBufferedPacket(benchmark::State& state) {
    const auto length = static_cast<uint32_t>(state.range(0));
    double perPacket = 0;
    for (auto _ : state) {
        Rig rig;
        rig.Configure(kMemory, false);
        rig.ServeFromMemory(1, length);
        rig.engine->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 9999; });
        memoryDriver.left = 1;
        rig.engine->CaptureStep();  // the stations and the spare entry
        rig.engine->ClearCaptureBuffers();
        const size_t before = mallinfo2().uordblks;
        for (int n = 0; n < 9999;) {
            const int chunk = std::min(kPass, 9999 - n);
            memoryDriver.left = chunk;
            rig.engine->CaptureStep();
            n += chunk;
        }
        const size_t after = mallinfo2().uordblks;
        perPacket = static_cast<double>(after - before) / 9999.0;
        rig.engine->ClearCaptureBuffers();
    }
    state.counters["bytes_per_packet"] = perPacket;
}
BENCHMARK(BM_MemoryPerBufferedPacket)->Arg(64)->Arg(1514)->Iterations(1);

}  // namespace
