#pragma once

#include <pthread.h>

#include <atomic>
#include <thread>
#include <utility>

#include "win/sync.h"
#include "win/thread.h"

// What the capture and statistics threads share: a stop event that ends them, a running flag
// that the thread clears when it ends, and the 100-ms pause before it ends.
namespace core {

// A thread started by `body` at `priority`, named `name` (at most 15 characters) so that top and
// a profiler tell the program's threads apart.
template <typename Body>
std::thread NamedThread(const char* name, int priority, Body body) {
    return std::thread([name, priority, body = std::move(body)]() mutable {
        pthread_setname_np(pthread_self(), name);
        if (priority != win::THREAD_PRIORITY_NORMAL)
            win::SetThreadPriority(win::GetCurrentThread(), priority);
        body();
    });
}

// The capture and statistics threads run at the highest priority.
template <typename Body>
void StartWorker(std::thread& thread, const char* name, win::HANDLE stop,
                 std::atomic<bool>& running, Body body) {
    if (thread.joinable())
        return;
    win::ResetEvent(stop);
    running = true;
    thread = NamedThread(name, win::THREAD_PRIORITY_HIGHEST, std::move(body));
}

inline void StopWorker(std::thread& thread, win::HANDLE stop) {
    if (!thread.joinable())
        return;
    win::SetEvent(stop);
    thread.join();
}

// The pause of a worker that saw its stop event, before it ends.
inline void PauseBeforeEnd() {
    win::Sleep(100);
}

// Waits up to `milliseconds` for the stop event; true (after the pause) when the thread must end.
inline bool WorkerStopped(win::HANDLE stop, win::DWORD milliseconds) {
    if (win::WaitForSingleObject(stop, milliseconds) == win::WAIT_TIMEOUT)
        return false;
    PauseBeforeEnd();
    return true;
}

}  // namespace core
