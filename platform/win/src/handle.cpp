#include "win/handle.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace win {
namespace {

// Handle numbers are multiples of 4 as in Win32, start well above 0 and stay clear of the
// predefined registry keys (0x80000000...) and of the pseudo-handles near ~0.
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kReservedLow = 0x80000000u;
constexpr uintptr_t kReservedHigh = 0x80001000u;

class HandleTable {
  public:
    HANDLE add(std::shared_ptr<KernelObject> object) {
        std::lock_guard lock(mutex_);
        uintptr_t number = next_;
        next_ += kHandleStep;
        if (next_ >= kReservedLow && next_ < kReservedHigh)
            next_ = kReservedHigh;
        objects_.emplace(number, std::move(object));
        return reinterpret_cast<HANDLE>(number);
    }

    std::shared_ptr<KernelObject> find(HANDLE handle) const {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second;
    }

    std::shared_ptr<KernelObject> remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
        if (it == objects_.end())
            return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    size_t size() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

  private:
    mutable std::mutex mutex_;
    uintptr_t next_ = kFirstHandle;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects_;
};

// Never destroyed: objects may still be closed by other libraries' static destructors.
HandleTable& Table() {
    static auto* table = new HandleTable;
    return *table;
}

}  // namespace

KernelObject::~KernelObject() = default;

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        return Table().add(std::move(object));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    auto object = Table().find(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
    auto object = Table().remove(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

BOOL CloseHandle(HANDLE handle) {
    auto object = RemoveHandle(handle);
    if (!object)
        return FALSE;
    try {
        object->handleClosed();
    } catch (...) {
        // A failing close action still closes the handle, as in Win32.
    }
    return TRUE;
}

size_t OpenHandleCount() {
    return Table().size();
}

}  // namespace win
