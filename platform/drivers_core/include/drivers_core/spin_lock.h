#pragma once

#include <atomic>
#include <thread>

namespace drivers {

// A lock for sections of a few hundred nanoseconds taken for every frame: one locked instruction
// to take it and a plain store to let it go. A contender waits without writing the lock's line.
class SpinLock {
  public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire))
            while (flag_.test(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

  private:
    std::atomic_flag flag_;
};

}  // namespace drivers
