#include "core/faults.h"

#include <array>
#include <atomic>
#include <mutex>

namespace drivers {

namespace {

struct PendingFailure {
    int count = 0;
    win::DWORD error = 0;
};

std::mutex failuresMutex;
std::array<PendingFailure, static_cast<size_t>(Request::kCount)> failures;
int misreports = 0;
uint32_t misreportedLength = 0;
// Set while a test has armed anything, so that requests look at nothing else until then.
std::atomic<bool> armed{false};

}  // namespace

void FailRequests(Request request, int count, win::DWORD error) {
    std::lock_guard lock(failuresMutex);
    failures[static_cast<size_t>(request)] = {count, error};
    if (count > 0)
        armed = true;
}

void ClearRequestFailures() {
    std::lock_guard lock(failuresMutex);
    failures = {};
    misreports = 0;
    armed = false;
}

bool TakeRequestFailure(Request request, win::DWORD* error) {
    if (!armed)
        return false;
    std::lock_guard lock(failuresMutex);
    auto& pending = failures[static_cast<size_t>(request)];
    if (pending.count <= 0)
        return false;
    --pending.count;
    *error = pending.error;
    return true;
}

void MisreportReads(int count, uint32_t length) {
    std::lock_guard lock(failuresMutex);
    misreports = count;
    misreportedLength = length;
    if (count > 0)
        armed = true;
}

uint32_t ReportedReadLength(uint32_t delivered) {
    if (!armed)
        return delivered;
    std::lock_guard lock(failuresMutex);
    if (misreports <= 0)
        return delivered;
    --misreports;
    return misreportedLength;
}

}  // namespace drivers
