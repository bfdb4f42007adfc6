#pragma once

#include <chrono>
#include <mutex>

#include "win/clock.h"

namespace win_testing {

// A clock that stands still until the test moves it; installs itself for its lifetime. It starts
// at `start` (wall clock) with one hour since boot.
class ManualClock : public win::Clock {
  public:
    explicit ManualClock(std::chrono::system_clock::time_point start);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::chrono::system_clock::time_point now() const override;
    std::chrono::milliseconds sinceBoot() const override;

    void set(std::chrono::system_clock::time_point time);
    // Moves both the wall clock and the time since boot.
    void advance(std::chrono::milliseconds step);

  private:
    mutable std::mutex mutex_;
    std::chrono::system_clock::time_point now_;
    std::chrono::milliseconds sinceBoot_{std::chrono::hours(1)};
    const win::Clock* previous_ = nullptr;
};

}  // namespace win_testing
