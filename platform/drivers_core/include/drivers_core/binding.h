#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "drivers/adapter.h"
#include "drivers_core/stamp_form.h"
#include "drivers_core/unique_fd.h"
#include "win/types.h"

namespace drivers {

// An adapter opened by a driver: its port, the driver's long and short frame counters, and a
// guard so that closing waits for a read or write in progress and later calls fail cleanly.
class Binding {
  public:
    Binding(std::shared_ptr<Adapter> adapter, std::unique_ptr<AdapterPort> port);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    const Adapter& adapter() const { return *adapter_; }

    // One record (stamp, then as much of the frame as fits) into buffer; *length 0 when nothing
    // is pending. The calls return a Win32 error, ERROR_INVALID_HANDLE once closed; reads and log
    // reads return ERROR_DEVICE_NOT_CONNECTED once the adapter went away and nothing is left.
    win::DWORD readRecord(uint8_t* buffer, size_t size, StampForm form, size_t* length);
    win::DWORD write(std::span<const uint8_t> frame);
    // The first `count` words (at most 16) of the driver log.
    win::DWORD log(uint32_t* words, size_t count);
    win::DWORD resetLog();
    // The port's wait for frames, woken also by `wakeFd` and by close; CannotTell once closed.
    FrameWait waitForFrames(int wakeFd, int timeoutMs);

    // Waits for calls in progress, then lets the port go. Safe to call more than once.
    void close();

  private:
    template <typename Call>
    win::DWORD guarded(Call&& call);
    void leave();
    void countFrame(std::span<const uint8_t> frame, size_t fullLength);

    std::shared_ptr<Adapter> adapter_;
    StationAddress ownAddress_;
    std::unique_ptr<AdapterPort> port_;
    // Calls in progress and the closed flag are atomics, so a call takes no lock; close waits on
    // the condition for the last call to leave.
    std::atomic<int> active_{0};
    std::atomic<bool> closed_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::atomic<uint32_t> longFrames_{0};
    std::atomic<uint32_t> shortFrames_{0};
    // Readable once close begins, so that a wait for frames ends at once.
    UniqueFd closing_;
};

}  // namespace drivers
