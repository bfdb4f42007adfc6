#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/engine/capture_engine.h"
#include "core/engine/message_poster.h"
#include "win/handle.h"

namespace core {

// To the Transmission Panel: the transmission has ended.
constexpr win::UINT WM_SEND_DONE = 0xA01;

// What Start hands the sending thread.
struct SendPlan {
    std::vector<uint8_t> frame;
    uint32_t intervalMs = 1;  // 0: back to back
    uint32_t count = 1;       // 0: until stopped
};

// The next deadline after a wake at `now` for the one at `deadline`: one interval on, or one
// interval from now when the wake came a whole interval late, so a late wake never bursts.
std::chrono::steady_clock::time_point NextSendDeadline(
    std::chrono::steady_clock::time_point deadline, std::chrono::steady_clock::time_point now,
    std::chrono::steady_clock::duration interval);

// The sending thread of the Transmission Panel: writes the frame through the engine once per
// interval, on absolute steady-clock deadlines, until the count is reached or m_evStopSend is
// set, counting every send; then posts WM_SEND_DONE to the panel. It shows nothing itself.
class SendThread {
  public:
    SendThread(CaptureEngine& engine, win::HWND panel);
    // Sets the stop event and joins: the wait wakes at once.
    ~SendThread();
    SendThread(const SendThread&) = delete;
    SendThread& operator=(const SendThread&) = delete;

    // Zeroes the counts and starts the thread; false while one still runs.
    bool Start(SendPlan plan);
    void Stop();
    // Stops and waits until the thread has ended.
    void Join();
    bool IsRunning() const { return running_.load(); }

    uint32_t Succeeded() const { return m_nSendSucceeded.load(std::memory_order_relaxed); }
    uint32_t Failed() const { return m_nSendFailed.load(std::memory_order_relaxed); }

  private:
    void Run(SendPlan plan);
    // False when the stop event was set before the deadline.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    CaptureEngine& engine_;
    win::HWND panel_;
    std::atomic<uint32_t> m_nSendSucceeded{0};
    std::atomic<uint32_t> m_nSendFailed{0};
    win::UniqueHandle m_evStopSend;
    std::atomic<bool> stopRequested_{false};  // set with the event
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace core
