#include <thread>

#include "win/sync.h"

namespace win {

WaitableObject::~WaitableObject() = default;

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    auto waitable = LookupHandleAs<WaitableObject>(object);
    if (!waitable)
        return WAIT_FAILED;
    std::optional<std::chrono::milliseconds> timeout;
    if (milliseconds != INFINITE)
        timeout = std::chrono::milliseconds(milliseconds);
    try {
        return waitable->wait(timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    } catch (...) {
        SetLastError(ERROR_GEN_FAILURE);
        return WAIT_FAILED;
    }
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        while (true)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace win
