#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <new>

#include "win/device_io.h"
#include "win/sync.h"

namespace win {
namespace {

// An event is one word that waiters sleep on in the kernel: a timed wait that runs out costs one
// system call, and no lock is taken (a worker's one-millisecond pass waits on one).
class Event : public WaitableObject {
  public:
    Event(bool manualReset, bool signalled)
        : manualReset_(manualReset), state_(signalled ? 1 : 0) {}
    ~Event() override {
        if (const int fd = wakeFd_.load(); fd >= 0)
            close(fd);
    }

    void set() {
        state_.store(1);
        if (waiters_.load() > 0)
            Futex(FUTEX_WAKE_PRIVATE, manualReset_ ? INT_MAX : 1, nullptr);
        if (const int fd = wakeFd_.load(); fd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
        }
    }

    void reset() { state_.store(0); }

    bool wait(std::optional<std::chrono::milliseconds> timeout) override {
        timespec deadline{};
        if (timeout)
            deadline = DeadlineAfter(*timeout);
        while (true) {
            if (Take())
                return true;
            waiters_.fetch_add(1);
            // Sleeps only while the word still says "not signalled".
            const long result = Futex(FUTEX_WAIT_BITSET_PRIVATE, 0, timeout ? &deadline : nullptr);
            const int error = errno;
            waiters_.fetch_sub(1);
            if (result != 0 && error == ETIMEDOUT)
                return Take();
        }
    }

    // A descriptor that becomes readable at every set, for a wait beside other descriptors; made
    // at the first call, -1 when none can be had. A waiter takes the signal with Take().
    int WakeFd() {
        int fd = wakeFd_.load();
        if (fd >= 0)
            return fd;
        const int made = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (made < 0 || wakeFd_.compare_exchange_strong(fd, made))
            return made;
        close(made);
        return fd;
    }
    void DrainWakeFd() {
        uint64_t count = 0;
        if (const int fd = wakeFd_.load(); fd >= 0) [[maybe_unused]]
            const ssize_t got = read(fd, &count, sizeof count);
    }

    // An auto-reset event lets exactly one waiter through.
    bool Take() {
        if (manualReset_)
            return state_.load() == 1;
        uint32_t signalled = 1;
        return state_.compare_exchange_strong(signalled, 0);
    }

    long Futex(int operation, int value, const timespec* deadline) {
        return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state_), operation, value, deadline,
                       nullptr, FUTEX_BITSET_MATCH_ANY);
    }

    // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock.
    static timespec DeadlineAfter(std::chrono::milliseconds timeout) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const auto total = std::chrono::seconds(now.tv_sec) +
                           std::chrono::nanoseconds(now.tv_nsec) +
                           std::max(timeout, std::chrono::milliseconds(0));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(total);
        return {static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(total - seconds).count())};
    }

    const bool manualReset_;
    std::atomic<uint32_t> state_;  // the futex word: 1 signalled, 0 not
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free);
    std::atomic<uint32_t> waiters_{0};
    // Set stores the state before it looks here, and a waiter takes after it made the descriptor,
    // so a set is never missed by both.
    std::atomic<int> wakeFd_{-1};
};

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, const char* name) {
    if (name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    try {
        HANDLE handle =
            AddHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
        if (handle)
            SetLastError(ERROR_SUCCESS);
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL SetEvent(HANDLE event) {
    auto object = LookupHandleAs<Event>(event);
    if (!object)
        return FALSE;
    object->set();
    return TRUE;
}

DWORD WaitForEventOrInput(HANDLE event, HANDLE device, DWORD milliseconds) {
    auto waitable = LookupHandleAs<Event>(event);
    auto object = LookupHandle(device);
    DeviceFile* file = object ? object->asDeviceFile() : nullptr;
    if (!waitable || !file)
        return WAIT_FAILED;
    const int wakeFd = waitable->WakeFd();
    if (wakeFd < 0)
        return WAIT_FAILED;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // The descriptor is emptied only after a wake: a count left from an earlier set wakes once.
    for (;;) {
        if (waitable->Take())
            return WAIT_OBJECT_0;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return WAIT_TIMEOUT;
        const DWORD input = file->waitInput(wakeFd, static_cast<DWORD>(left.count()));
        if (input != WAIT_TIMEOUT)
            return input == WAIT_OBJECT_0 ? WAIT_OBJECT_0 + 1 : WAIT_FAILED;
        waitable->DrainWakeFd();
    }
}

BOOL ResetEvent(HANDLE event) {
    auto object = LookupHandleAs<Event>(event);
    if (!object)
        return FALSE;
    object->reset();
    return TRUE;
}

}  // namespace win
