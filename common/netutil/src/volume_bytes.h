#pragma once

#include <sys/statvfs.h>

#include <cstdint>

namespace netutil_disk {

struct VolumeBytes {
    uint64_t total = 0;
    uint64_t free = 0;
};

// Every free block counts, including those kept for the superuser.
inline VolumeBytes VolumeBytesOf(const struct statvfs& st) {
    const uint64_t blockSize = st.f_frsize ? st.f_frsize : st.f_bsize;
    return {uint64_t{st.f_blocks} * blockSize, uint64_t{st.f_bfree} * blockSize};
}

}  // namespace netutil_disk
