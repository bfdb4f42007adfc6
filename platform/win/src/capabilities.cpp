#include "capabilities.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace win {

uint64_t PermittedRights() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return 0;
    return data[0].permitted | uint64_t{data[1].permitted} << 32;
}

bool SetRights(uint64_t rights, uint64_t inheritable) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    for (int word = 0; word < 2; ++word) {
        data[word].permitted = data[word].effective = static_cast<uint32_t>(rights >> 32 * word);
        data[word].inheritable = static_cast<uint32_t>(inheritable >> 32 * word);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool DropEveryRight() {
    // Without inheritable rights the kernel keeps no ambient ones.
    return SetRights(0, 0) && ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0;
}

std::string CaptureRightsNames(uint64_t rights) {
    const bool raw = rights & RightBit(CAP_NET_RAW), nice = rights & RightBit(CAP_SYS_NICE);
    if (raw && nice)
        return "CAP_NET_RAW and CAP_SYS_NICE";
    return raw ? "CAP_NET_RAW" : nice ? "CAP_SYS_NICE" : "";
}

}  // namespace win
