// The simulated segment's receive path: frames put on an adapter and read back through a
// binding as the drivers read them, one thread after the other and two threads at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "drivers_core/binding.h"
#include "drivers_core/simulated_segment.h"

namespace {

using drivers::Binding;
using drivers::FrameStamp;

constexpr int kPass = 10000;
constexpr uint32_t kRcvBuf = 30000;  // KB, the largest the settings allow

struct Rig {
    Rig()
        : segment(drivers::SimulatedSegment::Create(1)),
          adapter(segment->adapters()[0]),
          binding(adapter, adapter->open(kRcvBuf)) {}

    void deliver(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame[13] = static_cast<uint8_t>(i);
            adapter->deliver(frame, stamp);
        }
    }
    // Reads until nothing is pending; the frames read.
    int drain() {
        int frames = 0;
        size_t length = 0;
        for (;;) {
            binding.readRecord(record.data(), record.size(), drivers::StampForm::AbsoluteDays,
                               &length);
            if (!length)
                return frames;
            ++frames;
        }
    }

    std::shared_ptr<drivers::SimulatedSegment> segment;
    std::shared_ptr<drivers::SimulatedAdapter> adapter;
    Binding binding;
    std::vector<uint8_t> frame = std::vector<uint8_t>(static_cast<size_t>(64), uint8_t{0x11});
    std::vector<uint8_t> record = std::vector<uint8_t>(static_cast<size_t>(1600));
    FrameStamp stamp{0, true, 0x40000000, 1};
};

// A pass of frames waits; the time is the reads alone.
void BM_ReadPass(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.deliver(kPass);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.drain());
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_ReadPass)->Unit(benchmark::kMicrosecond);

// A pass of frames put on the adapter; the time is the deliveries alone.
void BM_DeliverPass(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.deliver(kPass);
        state.PauseTiming();
        rig.drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}
BENCHMARK(BM_DeliverPass)->Unit(benchmark::kMicrosecond);

// Another thread delivers while this one reads, at most `ahead` passes ahead of the reader;
// frames per second read, a million a run.
void BM_ReadWhileDelivered(benchmark::State& state) {
    constexpr int kPasses = 100;
    const auto ahead = static_cast<int>(state.range(0));
    Rig rig;
    for (auto _ : state) {
        std::atomic<int> read{0};
        std::thread feeder([&] {
            for (int p = 0; p < kPasses; ++p) {
                while (p * kPass - read.load(std::memory_order_relaxed) >= ahead * kPass)
                    std::this_thread::yield();
                rig.deliver(kPass);
            }
        });
        int total = 0;
        while (total < kPasses * kPass) {
            total += rig.drain();
            read.store(total, std::memory_order_relaxed);
        }
        feeder.join();
    }
    state.SetItemsProcessed(state.iterations() * kPasses * kPass);
}
BENCHMARK(BM_ReadWhileDelivered)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
