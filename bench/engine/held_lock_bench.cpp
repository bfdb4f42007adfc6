// The capture thread's longest gap between two reads of its adapter while another thread holds
// the global lock and is kept off its processor in the middle of a hold, as a busy machine does
// to a window's refresh. Frames are offered on the simulated segment at `rate` frames/s while the
// engine captures to memory, for three seconds; `how` says what keeps the holder off:
//
// - 0 stopped: every 100 ms the holder takes the lock and a signal parks it there for 20 ms;
// - 1 starved: the holder runs at nice 19 on one processor beside a busy loop pinned there,
//   copying for about 20 us with the lock held, then ten times as long without it, as a window
//   copies a table in slices, so that some of the times the busy loop puts it off fall inside a
//   hold.
//
// Frames come every millisecond, so a thread that keeps up reads at least that often. Reports the
// longest time between two reads (max_gap_ms), the gaps over 2 ms and 10 ms, the longest hold of
// the lock, and the frames the capture thread counted against those offered (missed: still unread
// or lost when the run ends).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "engine_rig.h"

namespace {

using namespace engine_rig;
using Clock = std::chrono::steady_clock;

constexpr auto kRunTime = std::chrono::seconds(3);

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The capture thread's reads, timed around the real one (capture thread only while it runs).
struct ReadGaps {
    DriverReadAdapterProc real = nullptr;
    Clock::time_point lastEnd;
    double maxMs = 0;
    int64_t over2 = 0;
    int64_t over10 = 0;
};
ReadGaps gaps;

int TimedRead(AdapterHandleBlock* handle, void* buffer, uint32_t size, uint32_t* got) {
    const Clock::time_point start = Clock::now();
    if (gaps.lastEnd != Clock::time_point{}) {
        const double ms = MsBetween(gaps.lastEnd, start);
        gaps.maxMs = std::max(gaps.maxMs, ms);
        gaps.over2 += ms > 2;
        gaps.over10 += ms > 10;
    }
    const int answer = gaps.real(handle, buffer, size, got);
    gaps.lastEnd = Clock::now();
    return answer;
}

void Park(int) {
    const timespec parked{0, 20'000'000};
    nanosleep(&parked, nullptr);
}

void PinToLastProcessor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(std::thread::hardware_concurrency() - 1, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Takes the lock as `how` says until told to stop; the longest hold.
class Holder {
  public:
    Holder(core::CaptureEngine& engine, int how) : engine_(engine), how_(how) {
        if (how == 1)
            busy_ = std::thread([this] {
                PinToLastProcessor();
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        thread_ = std::thread([this] { Run(); });
    }
    ~Holder() {
        stop_ = true;
        thread_.join();
        if (busy_.joinable())
            busy_.join();
    }
    double LongestHoldMs() const { return longestMs_; }
    int64_t Holds() const { return holds_; }

  private:
    void Run() {
        if (how_ == 1) {
            PinToLastProcessor();
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        } else {
            struct sigaction action {};
            action.sa_handler = Park;
            sigaction(SIGUSR1, &action, nullptr);
        }
        std::vector<uint8_t> from(64 << 10, 1), to(64 << 10);
        while (!stop_) {
            Clock::time_point start;
            {
                std::lock_guard lock(engine_.GlobalLock());
                start = Clock::now();
                if (how_ == 0)
                    pthread_kill(pthread_self(), SIGUSR1);
                else
                    std::memcpy(to.data(), from.data(), to.size());
                benchmark::DoNotOptimize(to.data());
            }
            longestMs_ = std::max(longestMs_, MsBetween(start, Clock::now()));
            ++holds_;
            if (how_ == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            else
                for (int i = 0; i < 10; ++i)
                    std::memcpy(from.data(), to.data(), from.size());
        }
    }

    core::CaptureEngine& engine_;
    const int how_;
    std::atomic<bool> stop_{false};
    double longestMs_ = 0;
    int64_t holds_ = 0;
    std::thread busy_;
    std::thread thread_;
};

// Offers `rate` frames a second from 1,000 stations, a millisecond's worth at a time.
int64_t Offer(const std::atomic<bool>& stop, uint64_t rate) {
    const std::vector<Bytes> frames = PassFrames(1000, 0);
    const uint64_t perTick = std::max<uint64_t>(1, rate / 1000);
    int64_t offered = 0;
    size_t next = 0;
    Clock::time_point tick = Clock::now();
    while (!stop) {
        for (uint64_t i = 0; i < perTick; ++i, ++offered) {
            drivers::testing::InjectFrame(0, frames[next],
                                          drivers::testing::RawStamp(0x40000000, 1));
            next = (next + 1) % frames.size();
        }
        tick += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(tick);
    }
    return offered;
}

void BM_CaptureGapWhileTheHolderIsOff(benchmark::State& state) {
    const int how = static_cast<int>(state.range(0));
    const uint64_t rate = static_cast<uint64_t>(state.range(1));
    for (auto _ : state) {
        Rig rig;
        rig.Configure(kMemory, false);
        gaps = ReadGaps{};
        gaps.real = rig.engine->CaptureLib().m_pfnDriverReadAdapter;
        rig.engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = TimedRead;
        rig.engine->StartCaptureThread();
        const uint64_t first = core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames);
        std::atomic<bool> stop{false};
        int64_t offered = 0;
        std::thread offer([&] { offered = Offer(stop, rate); });
        double longestHold = 0;
        int64_t holds = 0;
        {
            Holder holder(*rig.engine, how);
            std::this_thread::sleep_for(kRunTime);
            stop = true;
            offer.join();
            longestHold = holder.LongestHoldMs();
            holds = holder.Holds();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        rig.engine->StopCaptureThread();
        const uint64_t counted =
            core::LoadCounter(rig.engine->StatsForSingleLoads().receivedFrames) - first;
        rig.engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = gaps.real;
        state.counters["max_gap_ms"] = gaps.maxMs;
        state.counters["gaps_over_2ms"] = double(gaps.over2);
        state.counters["gaps_over_10ms"] = double(gaps.over10);
        state.counters["max_hold_ms"] = longestHold;
        state.counters["holds"] = double(holds);
        state.counters["offered"] = double(offered);
        state.counters["missed"] = double(offered - int64_t(counted));
    }
}
BENCHMARK(BM_CaptureGapWhileTheHolderIsOff)
    ->ArgNames({"how", "rate"})
    ->ArgsProduct({{0, 1}, {50'000, 200'000}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
