#include "core/faults.h"

#include <array>
#include <mutex>

namespace drivers {

namespace {

struct PendingFailure {
    int count = 0;
    win::DWORD error = 0;
};

std::mutex failuresMutex;
std::array<PendingFailure, static_cast<size_t>(Request::kCount)> failures;

}  // namespace

void FailRequests(Request request, int count, win::DWORD error) {
    std::lock_guard lock(failuresMutex);
    failures[static_cast<size_t>(request)] = {count, error};
}

void ClearRequestFailures() {
    std::lock_guard lock(failuresMutex);
    failures = {};
}

bool TakeRequestFailure(Request request, win::DWORD* error) {
    std::lock_guard lock(failuresMutex);
    auto& pending = failures[static_cast<size_t>(request)];
    if (pending.count <= 0)
        return false;
    --pending.count;
    *error = pending.error;
    return true;
}

}  // namespace drivers
