#pragma once

#include <atomic>
#include <thread>
#include <utility>

#include "win/sync.h"

// What the capture and statistics threads share: a stop event that ends them, a running flag
// that the thread clears when it ends, and the 100-ms pause before it ends.
namespace core {

template <typename Body>
void StartWorker(std::thread& thread, win::HANDLE stop, std::atomic<bool>& running, Body body) {
    if (thread.joinable())
        return;
    win::ResetEvent(stop);
    running = true;
    thread = std::thread(std::move(body));
}

inline void StopWorker(std::thread& thread, win::HANDLE stop) {
    if (!thread.joinable())
        return;
    win::SetEvent(stop);
    thread.join();
}

// Waits up to `milliseconds` for the stop event; true (after the pause) when the thread must end.
inline bool WorkerStopped(win::HANDLE stop, win::DWORD milliseconds) {
    if (win::WaitForSingleObject(stop, milliseconds) == win::WAIT_TIMEOUT)
        return false;
    win::Sleep(100);
    return true;
}

}  // namespace core
