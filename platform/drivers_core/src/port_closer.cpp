#include "drivers_core/port_closer.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace drivers {

namespace {

constexpr size_t kClosers = 4;
// Held at a time, queued or being closed: at most this many rings beyond the open ones.
constexpr size_t kMostHeld = kClosers;

struct Remains {
    std::unique_ptr<PacketRing> ring;
    UniqueFd receiver;
    UniqueFd sender;
};

class Closer {
  public:
    // Never destroyed: ports close until the process ends, after static destructors too.
    static Closer& Instance() {
        static Closer* closer = new Closer;
        return *closer;
    }

    void take(Remains remains) {
        if (!closers_)
            return;  // released here, as it goes out of scope
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return held_ < kMostHeld; });
        ++held_;
        queue_.push_back(std::move(remains));
        work_.notify_one();
    }

  private:
    Closer() {
        try {
            for (; closers_ < kClosers; ++closers_)
                std::thread([this] {
                    pthread_setname_np(pthread_self(), "tw-close");
                    closeForever();
                }).detach();
        } catch (const std::system_error&) {
            // Fewer threads close; with none, the closing thread does.
        }
    }

    void closeForever() {
        for (;;) {
            Remains remains;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return !queue_.empty(); });
                remains = std::move(queue_.front());
                queue_.pop_front();
            }
            remains.ring.reset();
            remains.receiver.reset();
            remains.sender.reset();
            std::lock_guard lock(mutex_);
            --held_;
            room_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Remains> queue_;
    size_t held_ = 0;
    size_t closers_ = 0;
};

}  // namespace

void CloseLater(std::unique_ptr<PacketRing> ring, UniqueFd receiver, UniqueFd sender) {
    Closer::Instance().take({std::move(ring), std::move(receiver), std::move(sender)});
}

}  // namespace drivers
