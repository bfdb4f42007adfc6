#include "netutil/disk.h"

#include <string>

#include "text_scan.h"
#include "volume_bytes.h"

int GetDriveVolumeInfo(const char* root, uint64_t* totalBytes, uint64_t* freeBytes) {
    if (!root || !totalBytes || !freeBytes)
        return 0;
    try {
        std::string path(root, netutil_text::BoundedLength(root));
        for (char& c : path) {
            if (c == '\\')
                c = '/';
        }
        struct statvfs st {};
        if (path.empty() || statvfs(path.c_str(), &st) != 0)
            return 0;
        const netutil_disk::VolumeBytes bytes = netutil_disk::VolumeBytesOf(st);
        *totalBytes = bytes.total;
        *freeBytes = bytes.free;
        return 1;
    } catch (...) {
        return 0;
    }
}
