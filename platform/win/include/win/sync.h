#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "tw/export.h"
#include "win/handle.h"
#include "win/thread_safety.h"
#include "win/types.h"

// Events, waits, critical sections, the named single-instance mutex and Sleep. Failures set the
// last error.
namespace win {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A kernel object that WaitForSingleObject can wait on.
class TW_API WaitableObject : public KernelObject {
  public:
    ~WaitableObject() override;
    // Blocks until the object is signalled (taking the signal where the kind does so) or the
    // timeout passes (none: no limit); false on timeout.
    virtual bool wait(std::optional<std::chrono::milliseconds> timeout) = 0;
};

// Unnamed events only (a name fails with ERROR_NOT_SUPPORTED). An auto-reset event releases
// exactly one waiter per SetEvent and is then unsignalled again; a manual-reset event stays
// signalled, releasing every waiter, until ResetEvent.
TW_API HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                          const char* name);
TW_API BOOL SetEvent(HANDLE event);
TW_API BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT after `milliseconds` (INFINITE: no limit),
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that cannot be waited on.
TW_API DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Waits at most `milliseconds` until `event` is set (taken as WaitForSingleObject takes it) or a
// read of `device` may find input: WAIT_OBJECT_0 the event, WAIT_OBJECT_0 + 1 input, WAIT_TIMEOUT,
// WAIT_FAILED when a handle is not of its kind or the device cannot tell (wait on the event
// alone then). Win32 would wait on an overlapped read's event; reads here are synchronous.
TW_API DWORD WaitForEventOrInput(HANDLE event, HANDLE device, DWORD milliseconds);

TW_API void Sleep(DWORD milliseconds);

// A named mutex is a lock file in the registry's folder (made 0700 when missing; a file there
// that is not this user's own is refused with ERROR_ACCESS_DENIED) held for the life of the
// handle, so it spans the processes that use that registry. When another handle (in this or another
// process) holds the name, the call still returns a handle and the last error is
// ERROR_ALREADY_EXISTS; otherwise the last error is ERROR_SUCCESS. Only named mutexes exist here
// (no waits, no ReleaseMutex): they serve as single-instance guards. A name holding '/' or '\'
// fails with ERROR_INVALID_NAME.
TW_API HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, const char* name);

// A re-entrant lock, usable with std::lock_guard and CriticalSectionLock. The thread-safety
// analysis knows no re-entrance: code that holds it calls routines that require it.
// Like a Win32 critical section with a spin count, a thread that finds it taken keeps trying for
// a short while before it sleeps: holds are a few microseconds, and on a busy machine a sleeper
// is woken milliseconds after the lock was let go.
class CAPABILITY("mutex") CriticalSection {
  public:
    void lock() ACQUIRE() {
        // The clock is read only once the lock is found taken.
        if (!mutex_.try_lock() && !TrySpinning())
            mutex_.lock();
    }
    bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    // Waits at most `limit` for the lock: for a thread that has other work to do meanwhile.
    // The deadline is on the wall clock, whose timed wait ThreadSanitizer follows; a change of
    // the clock meanwhile only makes this wait as long as lock() would.
    bool try_lock_for(std::chrono::microseconds limit) TRY_ACQUIRE(true) {
        if (mutex_.try_lock())
            return true;
        return mutex_.try_lock_until(std::chrono::system_clock::now() + limit);
    }
    void unlock() RELEASE() { mutex_.unlock(); }

  private:
    bool TrySpinning() {
        const auto until = std::chrono::steady_clock::now() + kSpinTime;
        for (;;) {
            for (int i = 0; i < kTriesPerClockRead; ++i) {
                if (mutex_.try_lock())
                    return true;
                CpuRelax();
            }
            if (std::chrono::steady_clock::now() >= until)
                return false;
        }
    }
    static void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    static constexpr std::chrono::microseconds kSpinTime{50};
    static constexpr int kTriesPerClockRead = 32;
    std::recursive_timed_mutex mutex_;
};
using CRITICAL_SECTION = CriticalSection;

// Holds a critical section for its scope; it may let go and take it again inside (a condition
// variable's wait does so).
class SCOPED_CAPABILITY CriticalSectionLock {
  public:
    explicit CriticalSectionLock(CriticalSection& section) ACQUIRE(section) : section_(section) {
        section_.lock();
    }
    // Takes over a hold that the caller got (try_lock, try_lock_for).
    CriticalSectionLock(CriticalSection& section, std::adopt_lock_t) REQUIRES(section)
        : section_(section) {}
    ~CriticalSectionLock() RELEASE() {
        if (held_)
            section_.unlock();
    }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    void lock() ACQUIRE() {
        section_.lock();
        held_ = true;
    }
    void unlock() RELEASE() {
        held_ = false;
        section_.unlock();
    }

  private:
    CriticalSection& section_;
    bool held_ = true;
};

// The Win32 shape of the same; construction and destruction already do the first and last.
inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* section) ACQUIRE(*section) {
    section->lock();
}
inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) TRY_ACQUIRE(TRUE, *section) {
    return section->try_lock() ? TRUE : FALSE;
}
inline void LeaveCriticalSection(CRITICAL_SECTION* section) RELEASE(*section) {
    section->unlock();
}

}  // namespace win
