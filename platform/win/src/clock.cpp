#include "win/clock.h"

#include <time.h>

#include <atomic>

namespace win {
namespace {

class SystemClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
    std::chrono::milliseconds sinceBoot() const override {
        timespec boot{};
        clock_gettime(CLOCK_BOOTTIME, &boot);
        return std::chrono::milliseconds(int64_t{boot.tv_sec} * 1000 + boot.tv_nsec / 1000000);
    }
};

const SystemClock g_systemClock;
std::atomic<const Clock*> g_installed{nullptr};

}  // namespace

const Clock& GetClock() {
    const Clock* clock = g_installed.load();
    return clock ? *clock : g_systemClock;
}

const Clock* SetClock(const Clock* clock) {
    return g_installed.exchange(clock);
}

}  // namespace win
