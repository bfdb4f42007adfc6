// Times each hold of the engine's global lock that a window's refresh takes, one call of a
// routine that holds it once; a benchmark reports the longest and the 99th percentile of the
// holds the thread ran through, and how many it was switched out in.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lock_holds {

// A hold during which the thread was preempted lasts as long as the scheduler makes it, not as
// its code does (the machine may be busy); such holds are counted apart.
class HoldMeter {
  public:
    // Runs `hold` (one locked section) and keeps how long it took.
    template <class F>
    decltype(auto) Time(F&& hold) {
        struct Stamp {
            HoldMeter& meter;
            long switches = Switches();
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            ~Stamp() {
                const double us = std::chrono::duration<double, std::micro>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                if (Switches() == switches)
                    meter.holdsUs_.push_back(us);
                else
                    meter.switchedUs_.push_back(us);
            }
        } stamp{*this};
        return hold();
    }

    // Counters named after what was timed: "hold", or "wait" for a wait for the lock.
    void Report(benchmark::State& state, int64_t refreshes, const std::string& what = "hold") {
        if (holdsUs_.empty())
            return;
        std::sort(holdsUs_.begin(), holdsUs_.end());
        state.counters["max_" + what + "_us"] = holdsUs_.back();
        state.counters["p99_" + what + "_us"] = holdsUs_[holdsUs_.size() * 99 / 100];
        state.counters[what + "s_per_refresh"] =
            double(holdsUs_.size() + switchedUs_.size()) / double(std::max<int64_t>(refreshes, 1));
        state.counters["switched_out"] = double(switchedUs_.size());
        state.counters["over_50us"] =
            double(holdsUs_.end() - std::upper_bound(holdsUs_.begin(), holdsUs_.end(), 50.0));
    }

  private:
    static long Switches() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nivcsw;
    }

    std::vector<double> holdsUs_;
    std::vector<double> switchedUs_;
};

// Evicts the caches between refreshes, as the capture thread's traffic does in the seconds
// between two of them.
class CacheEvictor {
  public:
    void Evict() {
        for (size_t i = 0; i < kBytes; i += 64)
            buffer_[i] = static_cast<uint8_t>(buffer_[i] + 1);
        benchmark::DoNotOptimize(buffer_.get());
    }

  private:
    static constexpr size_t kBytes = size_t{64} << 20;
    std::unique_ptr<uint8_t[]> buffer_ = std::make_unique<uint8_t[]>(kBytes);
};

}  // namespace lock_holds
