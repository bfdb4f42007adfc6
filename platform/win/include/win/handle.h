#pragma once

#include <cstdint>
#include <memory>

#include "tw/export.h"
#include "win/error.h"
#include "win/types.h"

// Kernel objects live in one process-wide table; a HANDLE is an opaque number that names an
// entry. Lookups hand out shared ownership, so CloseHandle on one thread never frees an object
// that another thread is still using: the object goes when the last user lets go of it.
namespace win {

struct KernelHandleTag;
using HANDLE = KernelHandleTag*;
using PHANDLE = HANDLE*;

// Callers pass nullptr; no security descriptors exist here.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Every object kind (events, threads, device files, services, open registry keys...) derives
// from this. Exported with default visibility so that its type information is one across the
// libraries that derive from it.
class TW_API KernelObject {
  public:
    KernelObject() = default;
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    // Runs once when the handle is closed, before the table drops its reference; threads that
    // still hold the object keep it alive. A device uses it to end pending work.
    virtual void handleClosed() {}
    // The object as a device file, or nullptr: the read and write path asks it of every call.
    virtual class DeviceFile* asDeviceFile() { return nullptr; }
};

// Enters the object in the table; returns its new handle, or nullptr (last error
// ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER for a null object). Handles are never
// reused within a process, so a stale handle can never reach a newer object.
TW_API HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object of a handle, or nullptr (last error ERROR_INVALID_HANDLE) when the handle is not
// open.
TW_API std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// The object of a handle when it is of kind T; nullptr (last error ERROR_INVALID_HANDLE) when
// the handle is not open or names another kind.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Takes the handle out of the table and returns its object (nullptr, last error
// ERROR_INVALID_HANDLE, when it was not open). Does not call handleClosed.
TW_API std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

// Closes any handle of the table. FALSE with ERROR_INVALID_HANDLE when it is not open.
TW_API BOOL CloseHandle(HANDLE handle);

// Number of open handles; tests use it to find leaks.
TW_API size_t OpenHandleCount();

// Closes a handle when it goes out of scope.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr) {
        if (*this)
            CloseHandle(handle_);
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace win
