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

#include "../segment_rig.h"
#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"

namespace {

using bench::Bytes;
using bench::Frame;
using bench::kFrameLength;
using bench::kPass;
using bench::PassFrames;

enum Mode { kIdle = 0, kMemory = 1 };

// A set filter (frames of 60 to 70 bytes) that the 64-byte frames of the runs pass.
FilterSettings SizeFilter() {
    FilterSettings filter;
    ResetFilter(&filter);
    filter.sizeRanges[0] = {1, 60, 70};
    return filter;
}

// Records served by MemoryRead: one pass of them, then an empty read.
struct MemoryDriver {
    std::vector<Bytes> records;
    size_t next = 0;
    int left = 0;
};
MemoryDriver memoryDriver;

int MemoryRead(AdapterHandleBlock*, void* buffer, uint32_t, uint32_t* got) {
    if (memoryDriver.left == 0) {
        *got = 0;
        return 1;
    }
    --memoryDriver.left;
    const Bytes& record = memoryDriver.records[memoryDriver.next];
    memoryDriver.next = (memoryDriver.next + 1) % memoryDriver.records.size();
    std::memcpy(buffer, record.data(), record.size());
    *got = static_cast<uint32_t>(record.size());
    return 1;
}

std::vector<Bytes> MemoryRecords(uint32_t stations, uint32_t length = kFrameLength) {
    const uint32_t count = std::max<uint32_t>(stations, kPass);
    std::vector<Bytes> records;
    records.reserve(count);
    for (uint32_t n = 0; n < count; ++n) {
        Bytes record = {0, 0, 0, 0x40, static_cast<uint8_t>(n), 0, 0, 1};
        const Bytes frame = Frame(0, stations > 1 ? 1 + n % (stations - 1) : 0, length);
        record.insert(record.end(), frame.begin(), frame.end());
        records.push_back(std::move(record));
    }
    return records;
}

// The engine bound to grab2k on a stand-in machine, its adapter the first simulated adapter.
class Rig : public bench::SegmentRig {
  public:
    void Configure(int mode, bool filter) {
        if (filter)
            engine->SetCaptureFilter(SizeFilter());
        std::lock_guard lock(engine->m_csCapture);
        engine->m_nCaptureState = mode == kMemory ? core::CAPTURE_RUNNING : core::CAPTURE_IDLE;
    }
    void ServeFromMemory(uint32_t stations, uint32_t length = kFrameLength) {
        memoryDriver.records = MemoryRecords(stations, length);
        memoryDriver.next = 0;
        engine->m_CaptureLib.m_pfnDriverReadAdapter = MemoryRead;
    }
    // One pass over every station, so that the list holds them all before timing.
    void LearnStations(uint32_t stations) {
        const auto records = MemoryRecords(stations);
        for (uint32_t n = 0; n < stations; n += kPass) {
            for (uint32_t i = n; i < std::min(stations, n + kPass); ++i)
                drivers::testing::InjectFrame(0, std::span(records[i]).subspan(8));
            engine->CaptureStep();
        }
    }
};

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
        const uint64_t first = core::LoadCounter(rig.engine->m_Stats.receivedFrames);
        const uint64_t target = first + uint64_t{kPasses} * kPass;
        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < kPasses; ++p) {
            // Looking at the counter now and then only: its cache line is the capture thread's.
            while (first + uint64_t(p) * kPass -
                       core::LoadCounter(rig.engine->m_Stats.receivedFrames) >=
                   uint64_t(ahead) * kPass)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            Rig::Inject(passes[p % passes.size()]);
        }
        while (core::LoadCounter(rig.engine->m_Stats.receivedFrames) < target)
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
            core::LoadCounter(rig.engine->m_Stats.receivedFrames) + uint64_t{kPasses} * kPass;
        const auto start = std::chrono::steady_clock::now();
        rig.engine->StartCaptureThread();
        while (core::LoadCounter(rig.engine->m_Stats.receivedFrames) < target)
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
        const uint64_t first = core::LoadCounter(rig.engine->m_Stats.receivedFrames);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t last = core::LoadCounter(rig.engine->m_Stats.receivedFrames);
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
        rig.engine->m_Settings.PacketNum = 9999;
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
