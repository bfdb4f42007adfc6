#pragma once

#include <atomic>
#include <cstdint>

#include "capture/common/block_registry.h"

namespace grab2k {

constexpr char kServiceKey[] = "SYSTEM\\CurrentControlSet\\Services\\snare2000";
constexpr char kParametersKey[] = "SYSTEM\\CurrentControlSet\\Services\\snare2000\\Parameters";
constexpr char kLinkageKey[] = "SYSTEM\\CurrentControlSet\\Services\\snare2000\\Linkage";
constexpr char kControlDeviceName[] = "Snare2000";

// The module's state: the legacy-list flag, the day base and the open blocks.
struct LibraryState {
    std::atomic<bool> legacyList{false};
    std::atomic<int32_t> dayDelta{0};
    capture::BlockRegistry blocks;
};

LibraryState& State();

// The driver's service: at the driver file's date, whether the adapter list needs no binding
// check (1), is asked of the driver (0), or the driver is missing (-1).
int CheckConsistency();
int StartDriverService();
int ReadAdapterNames(char* buffer, uint32_t* length);

}  // namespace grab2k
