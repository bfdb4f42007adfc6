#pragma once

#include <linux/capability.h>

#include <cstdint>
#include <string>

namespace win {

constexpr uint64_t RightBit(int right) {
    return 1ull << right;
}
constexpr uint64_t kCaptureRights = RightBit(CAP_NET_RAW) | RightBit(CAP_SYS_NICE);

// The calling thread's permitted rights, bit by capability number (0 when they cannot be read).
uint64_t PermittedRights();

// Sets the calling thread's permitted and effective rights to `rights` and its inheritable ones
// to `inheritable`; the kernel takes none that is not permitted already.
bool SetRights(uint64_t rights, uint64_t inheritable = 0);

// Every right gone: permitted, effective, inheritable and ambient.
bool DropEveryRight();

// "CAP_NET_RAW and CAP_SYS_NICE", "CAP_NET_RAW", ... for those of the capture's rights in
// `rights`.
std::string CaptureRightsNames(uint64_t rights);

}  // namespace win
