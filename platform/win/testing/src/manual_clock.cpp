#include "win_testing/manual_clock.h"

namespace win_testing {

ManualClock::ManualClock(std::chrono::system_clock::time_point start) : now_(start) {
    previous_ = win::SetClock(this);
}

ManualClock::~ManualClock() {
    win::SetClock(previous_);
}

std::chrono::system_clock::time_point ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::chrono::milliseconds ManualClock::sinceBoot() const {
    std::lock_guard lock(mutex_);
    return sinceBoot_;
}

void ManualClock::set(std::chrono::system_clock::time_point time) {
    std::lock_guard lock(mutex_);
    now_ = time;
}

void ManualClock::advance(std::chrono::milliseconds step) {
    std::lock_guard lock(mutex_);
    now_ += step;
    sinceBoot_ += step;
}

}  // namespace win_testing
