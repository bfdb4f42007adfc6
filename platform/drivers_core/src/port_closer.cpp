#include "drivers_core/port_closer.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace drivers {

namespace {

// Each waits out a grace period at a time, which a few at once share.
constexpr size_t kClosers = 8;
// Held at a time, queued or being closed, beyond the open ones: at most this many rings of at
// most this many bytes in all; one is always let in.
constexpr size_t kMostHeld = kClosers;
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
        if (!closers_)
            return;  // released here, as it goes out of scope
        const size_t bytes = remains.ring ? remains.ring->geometry().bytes() : 0;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] {
            return held_ == 0 || (held_ < kMostHeld && heldBytes_ + bytes <= kMostHeldBytes);
        });
        ++held_;
        heldBytes_ += bytes;
        queue_.push_back({std::move(remains), bytes});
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
            Held held;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return !queue_.empty(); });
                held = std::move(queue_.front());
                queue_.pop_front();
            }
            held.remains.ring.reset();
            held.remains.receiver.reset();
            held.remains.sender.reset();
            std::lock_guard lock(mutex_);
            --held_;
            heldBytes_ -= held.bytes;
            room_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Held> queue_;
    size_t held_ = 0;
    size_t heldBytes_ = 0;
    size_t closers_ = 0;
};

}  // namespace

void CloseLater(std::unique_ptr<PacketRing> ring, UniqueFd receiver, UniqueFd sender) {
    Closer::Instance().take({std::move(ring), std::move(receiver), std::move(sender)});
}

}  // namespace drivers
