#include "win/thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "thread_nice.h"
#include "win/sync.h"

namespace win {
namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
    return g_nextThreadId.fetch_add(1);
}

// The nice value that stands for each priority, relative to the one the thread started with
// (as a Windows priority is relative to its process's class).
struct NiceStep {
    int priority;
    int offset;
};
constexpr NiceStep kNiceSteps[] = {
    {THREAD_PRIORITY_IDLE, 19},          {THREAD_PRIORITY_LOWEST, 10},
    {THREAD_PRIORITY_BELOW_NORMAL, 5},   {THREAD_PRIORITY_NORMAL, 0},
    {THREAD_PRIORITY_ABOVE_NORMAL, -5},  {THREAD_PRIORITY_HIGHEST, -10},
    {THREAD_PRIORITY_TIME_CRITICAL, -20}};

int NiceOffset(int priority) {
    for (const NiceStep& step : kNiceSteps)
        if (step.priority == priority)
            return step.offset;
    return 0;
}

// A thread's priority and the Linux task it applies to. The task id is recorded by the thread
// itself when it starts and forgotten when it ends, so the nice value is set on that thread only
// (never on a later one that got the same id).
class Scheduling {
  public:
    void Started() {
        std::lock_guard lock(mutex_);
        tid_ = gettid();
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid_));
        baseNice_ = errno == 0 ? nice : 0;
        if (priority_ != THREAD_PRIORITY_NORMAL)
            Apply();
    }
    void Ended() {
        std::lock_guard lock(mutex_);
        tid_ = 0;
    }
    void Set(int priority) {
        std::lock_guard lock(mutex_);
        priority_ = priority;
        if (tid_ != 0)
            Apply();
    }
    int Get() {
        std::lock_guard lock(mutex_);
        return priority_;
    }

  private:
    // Lowering a nice value needs CAP_SYS_NICE (the rights keeper's, when the program has one);
    // without it the thread runs on at the one it has, as it did before, and says nothing.
    void Apply() {
        const int nice = std::clamp(baseNice_ + NiceOffset(priority_), -20, 19);
        SetThreadNice(tid_, nice);
    }

    std::mutex mutex_;
    pid_t tid_ = 0;
    int baseNice_ = 0;
    int priority_ = THREAD_PRIORITY_NORMAL;
};

thread_local Scheduling* t_scheduling = nullptr;

// The calling thread's scheduling; a thread not started here gets one on first use.
Scheduling& CurrentScheduling() {
    if (!t_scheduling) {
        thread_local Scheduling own;
        own.Started();
        t_scheduling = &own;
    }
    return *t_scheduling;
}

class Thread : public WaitableObject {
  public:
    explicit Thread(DWORD id) : id_(id) {}

    bool wait(std::optional<std::chrono::milliseconds> timeout) override {
        std::unique_lock lock(mutex_);
        auto ended = [this] { return ended_; };
        if (!timeout) {
            finished_.wait(lock, ended);
            return true;
        }
        return finished_.wait_for(lock, *timeout, ended);
    }

    void finish(DWORD exitCode) {
        std::lock_guard lock(mutex_);
        exitCode_ = exitCode;
        ended_ = true;
        finished_.notify_all();
    }

    DWORD exitCode() {
        std::lock_guard lock(mutex_);
        return ended_ ? exitCode_ : STILL_ACTIVE;
    }

    DWORD id() const { return id_; }
    Scheduling scheduling;

  private:
    const DWORD id_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool ended_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
};

// The thread keeps its own reference, so closing the handle early is safe.
void Run(std::shared_ptr<Thread> thread, std::function<DWORD()> body) {
    t_threadId = thread->id();
    t_scheduling = &thread->scheduling;
    thread->scheduling.Started();
    DWORD exitCode = 0;
    try {
        exitCode = body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "thread %u ended by an exception: %s\n", thread->id(), error.what());
        std::terminate();
    } catch (...) {
        std::fprintf(stderr, "thread %u ended by an exception\n", thread->id());
        std::terminate();
    }
    thread->scheduling.Ended();
    t_scheduling = nullptr;
    thread->finish(exitCode);
}

}  // namespace

HANDLE StartThread(std::function<DWORD()> body, DWORD* threadId) {
    if (!body) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        auto thread = std::make_shared<Thread>(NewThreadId());
        HANDLE handle = AddHandle(thread);
        if (!handle)
            return nullptr;
        try {
            std::thread(Run, thread, std::move(body)).detach();
        } catch (const std::system_error&) {
            RemoveHandle(handle);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (threadId)
            *threadId = thread->id();
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
    if (!start || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        return StartThread([start, parameter] { return start(parameter); }, threadId);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->exitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

HANDLE GetCurrentThread() {
    return CURRENT_THREAD_HANDLE;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    if (priority != THREAD_PRIORITY_IDLE && priority != THREAD_PRIORITY_TIME_CRITICAL &&
        (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (handle == CURRENT_THREAD_HANDLE) {
        CurrentScheduling().Set(priority);
        return TRUE;
    }
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread)
        return FALSE;
    thread->scheduling.Set(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    if (handle == CURRENT_THREAD_HANDLE)
        return CurrentScheduling().Get();
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread)
        return THREAD_PRIORITY_ERROR_RETURN;
    return thread->scheduling.Get();
}

}  // namespace win
