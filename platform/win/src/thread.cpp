#include "win/thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "win/sync.h"

namespace win {
namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
    return g_nextThreadId.fetch_add(1);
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
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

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

BOOL SetThreadPriority(HANDLE handle, int priority) {
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread)
        return FALSE;
    if (priority != THREAD_PRIORITY_IDLE && priority != THREAD_PRIORITY_TIME_CRITICAL &&
        (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread)
        return THREAD_PRIORITY_ERROR_RETURN;
    return thread->priority;
}

}  // namespace win
