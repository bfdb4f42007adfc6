// The capture thread's cost per frame through its whole path, from the stand-in's receive queue
// to the stored record, with 5,000 stations known and every monitor open (the views that the
// pass posts to set, a reader taking the statistics and the station list as the monitor windows
// do). Each step alone, then the pass with each step added in turn:
//
// - Step/Read: DriverReadAdapter through grab2k and the stand-in driver from the simulated
//   adapter, nothing else.
// - Step/Classify: the classification of a frame.
// - Step/Stations: finding the two stations of a frame in a list of 5,000.
// - Step/Count: the network counters of a frame.
// - Pass/Memory/<mode>: CaptureStep with reads served from memory (the pass without the read);
//   Pass/Segment/<mode>: CaptureStep reading the simulated adapter (the whole path). Mode 0 is
//   idle (classify, stations, counters, conditions), 1 captures to memory as well.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/capture_engine.h"
#include "core/engine/statistics.h"
#include "engine_rig.h"
#include "open_monitors.h"
#include "protodec/classifier.h"

namespace {

using namespace engine_rig;

constexpr uint32_t kStations = 5000;

std::vector<Bytes> FramesOfStations() {
    std::vector<Bytes> frames;
    for (uint32_t n = 0; n < kStations; ++n)
        frames.push_back(Frame(0, 1 + n % (kStations - 1)));
    return frames;
}

void BM_StepRead(benchmark::State& state) {
    Rig rig;
    const auto& lib = rig.engine->CaptureLib();
    AdapterHandleBlock* handle = rig.engine->Adapters().front()->handle;
    std::vector<uint8_t> buffer(core::CAPTURE_READ_BUFFER_SIZE);
    uint32_t first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rig::Inject(PassFrames(kStations, first));
        first += kPass;
        state.ResumeTiming();
        for (int n = 0; n < kPass; ++n) {
            uint32_t got = 0;
            lib.m_pfnDriverReadAdapter(handle, buffer.data(), core::CAPTURE_READ_BUFFER_SIZE, &got);
            benchmark::DoNotOptimize(got);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_StepRead)->Name("Step/Read")->Unit(benchmark::kMillisecond);

void BM_StepClassify(benchmark::State& state) {
    const auto frames = FramesOfStations();
    size_t n = 0;
    for (auto _ : state) {
        PacketCheckInfo info{};
        const Bytes& frame = frames[n++ % frames.size()];
        CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
        benchmark::DoNotOptimize(info);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepClassify)->Name("Step/Classify");

void BM_StepStations(benchmark::State& state) {
    core::StationList list;
    const auto frames = FramesOfStations();
    int isNew = 0;
    for (const Bytes& frame : frames) {
        list.FindOrAdd(frame.data(), isNew);
        list.FindOrAdd(frame.data() + 6, isNew);
    }
    size_t n = 0;
    for (auto _ : state) {
        const Bytes& frame = frames[n++ % frames.size()];
        benchmark::DoNotOptimize(list.FindOrAdd(frame.data(), isNew));
        benchmark::DoNotOptimize(list.FindOrAdd(frame.data() + 6, isNew));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepStations)->Name("Step/Stations");

void BM_StepCount(benchmark::State& state) {
    auto stats = std::make_unique<NetworkStatistics>();
    const auto frames = FramesOfStations();
    std::vector<PacketCheckInfo> infos(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        CheckPacket(frames[i].data(), static_cast<int>(frames[i].size()), &infos[i]);
    core::StationRecord dst{}, src{};
    size_t n = 0;
    for (auto _ : state) {
        const size_t i = n++ % frames.size();
        benchmark::DoNotOptimize(core::CountPacket(*stats, frames[i].data(),
                                                   static_cast<uint32_t>(frames[i].size()),
                                                   infos[i], &dst, &src));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCount)->Name("Step/Count");

void BM_PassMemory(benchmark::State& state) {
    DiscardingPoster poster;
    Rig rig(&poster);
    rig.LearnStations(kStations);
    rig.Configure(static_cast<int>(state.range(0)), false);
    rig.ServeFromMemory(kStations);
    OpenMonitors monitors(*rig.engine);
    for (auto _ : state) {
        memoryDriver.left = kPass;
        benchmark::DoNotOptimize(rig.engine->CaptureStep());
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_PassMemory)
    ->Name("Pass/Memory")
    ->ArgName("memory")
    ->Arg(kIdle)
    ->Arg(kMemory)
    ->Unit(benchmark::kMillisecond);

void BM_PassSegment(benchmark::State& state) {
    DiscardingPoster poster;
    Rig rig(&poster);
    rig.LearnStations(kStations);
    rig.Configure(static_cast<int>(state.range(0)), false);
    OpenMonitors monitors(*rig.engine);
    uint32_t first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rig::Inject(PassFrames(kStations, first));
        first += kPass;
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.engine->CaptureStep());
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_PassSegment)
    ->Name("Pass/Segment")
    ->ArgName("memory")
    ->Arg(kIdle)
    ->Arg(kMemory)
    ->Unit(benchmark::kMillisecond);

}  // namespace
