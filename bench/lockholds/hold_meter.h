// Times each hold of the engine's global lock that a window's refresh takes, one call of a
// routine that holds it once; a benchmark reports the longest and the 99th percentile.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lock_holds {

class HoldMeter {
  public:
    // Runs `hold` (one locked section) and keeps how long it took.
    template <class F>
    decltype(auto) Time(F&& hold) {
        const auto start = std::chrono::steady_clock::now();
        struct Stamp {
            HoldMeter& meter;
            std::chrono::steady_clock::time_point start;
            ~Stamp() {
                meter.holdsUs_.push_back(std::chrono::duration<double, std::micro>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
            }
        } stamp{*this, start};
        return hold();
    }

    void Report(benchmark::State& state, int64_t refreshes) {
        if (holdsUs_.empty())
            return;
        std::sort(holdsUs_.begin(), holdsUs_.end());
        state.counters["max_hold_us"] = holdsUs_.back();
        state.counters["p99_hold_us"] = holdsUs_[holdsUs_.size() * 99 / 100];
        state.counters["holds_per_refresh"] =
            double(holdsUs_.size()) / double(std::max<int64_t>(refreshes, 1));
    }

  private:
    std::vector<double> holdsUs_;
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
