#include "drivers_core/port_closer.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace drivers {

namespace {

// Held at a time, queued or being closed: at most this many rings of at most this many bytes in
// all; one is always let in.
constexpr size_t kMostHeld = 4;
constexpr size_t kMostHeldBytes = size_t{64} << 20;

struct Remains {
    std::unique_ptr<PacketRing> ring;
    UniqueFd receiver;
    UniqueFd sender;
};

struct Held {
    Remains remains;
    size_t bytes = 0;
};

class Closer {
  public:
    // Never destroyed: ports close until the process ends, after static destructors too.
    static Closer& Instance() {
        static Closer* closer = new Closer;
        return *closer;
    }

    void take(Remains remains) {
        if (!running_)
            return;  // released here, as it goes out of scope
        const size_t bytes = remains.ring ? remains.ring->geometry().bytes() : 0;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] {
            return queue_.empty() ||
                   (queue_.size() < kMostHeld && heldBytes_ + bytes <= kMostHeldBytes);
        });
        heldBytes_ += bytes;
        queue_.push_back({std::move(remains), bytes});
        work_.notify_one();
    }

  private:
    Closer() {
        try {
            std::thread([this] {
                pthread_setname_np(pthread_self(), "tw-close");
                closeForever();
            }).detach();
            running_ = true;
        } catch (const std::system_error&) {
            // Without it, the closing thread releases them.
        }
    }

    // What is being closed stays in the queue, so that it counts as held.
    void closeForever() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !queue_.empty(); });
            Remains& remains = queue_.front().remains;
            lock.unlock();
            remains.ring.reset();
            remains.receiver.reset();
            remains.sender.reset();
            lock.lock();
            heldBytes_ -= queue_.front().bytes;
            queue_.pop_front();
            room_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Held> queue_;
    size_t heldBytes_ = 0;
    bool running_ = false;
};

}  // namespace

void CloseLater(std::unique_ptr<PacketRing> ring, UniqueFd receiver, UniqueFd sender) {
    Closer::Instance().take({std::move(ring), std::move(receiver), std::move(sender)});
}

}  // namespace drivers
