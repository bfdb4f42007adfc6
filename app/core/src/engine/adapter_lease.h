#pragma once

#include <mutex>

#include "core/engine/capture_engine.h"

namespace core {

// The current adapter's handle, held for a driver call: a close of the adapter (watchdog,
// shut-down) waits until the lease ends, so the handle is never used after it was closed.
class CaptureEngine::AdapterLease {
  public:
    explicit AdapterLease(CaptureEngine& engine) : engine_(engine) {
        win::CriticalSectionLock lock(engine.m_csCapture);
        AdapterRecord* adapter = engine.CurrentAdapter();
        if (adapter && adapter->handle) {
            adapter_ = adapter;
            handle_ = adapter->handle;
            ++engine.adapterUsers_;
        }
    }
    ~AdapterLease() {
        if (!handle_)
            return;
        win::CriticalSectionLock lock(engine_.m_csCapture);
        if (--engine_.adapterUsers_ == 0)
            engine_.adapterIdle_.notify_all();
    }
    AdapterLease(const AdapterLease&) = delete;
    AdapterLease& operator=(const AdapterLease&) = delete;

    AdapterHandleBlock* handle() const { return handle_; }
    // Under the global lock: whether the adapter still has this handle (a close has begun).
    bool StillCurrent() const { return adapter_ && adapter_->handle == handle_; }

  private:
    CaptureEngine& engine_;
    AdapterRecord* adapter_ = nullptr;
    AdapterHandleBlock* handle_ = nullptr;
};

}  // namespace core
