#include <condition_variable>
#include <mutex>
#include <new>

#include "win/sync.h"

namespace win {
namespace {

class Event : public WaitableObject {
  public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    void set() {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        if (manualReset_) {
            changed_.notify_all();
        } else {
            changed_.notify_one();
        }
    }

    void reset() {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    bool wait(std::optional<std::chrono::milliseconds> timeout) override {
        std::unique_lock lock(mutex_);
        auto isSignalled = [this] { return signalled_; };
        if (!timeout) {
            changed_.wait(lock, isSignalled);
        } else if (!changed_.wait_for(lock, *timeout, isSignalled)) {
            return false;
        }
        // An auto-reset event lets exactly one waiter through.
        if (!manualReset_)
            signalled_ = false;
        return true;
    }

  private:
    const bool manualReset_;
    bool signalled_;
    std::mutex mutex_;
    std::condition_variable changed_;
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

BOOL ResetEvent(HANDLE event) {
    auto object = LookupHandleAs<Event>(event);
    if (!object)
        return FALSE;
    object->reset();
    return TRUE;
}

}  // namespace win
