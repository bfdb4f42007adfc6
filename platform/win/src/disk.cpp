#include "win/disk.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>

#include "win/error.h"
#include "win/path.h"

namespace win {
namespace {

constexpr ULONGLONG kBytesPerSector = 512;
constexpr ULONGLONG kMaxClusters = 0xFFFFFFFFu;

bool QueryVolume(const char* path, struct statvfs& info) {
    const auto native = path && *path ? NativePath(path) : std::filesystem::path(".");
    if (::statvfs(native.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    return true;
}

DWORD Clusters(ULONGLONG blocks, ULONGLONG blockSize, ULONGLONG clusterSize) {
    return static_cast<DWORD>(std::min(blocks * blockSize / clusterSize, kMaxClusters));
}

}  // namespace

extern "C" BOOL GetDiskFreeSpaceA(const char* rootPath, DWORD* sectorsPerCluster,
                                  DWORD* bytesPerSector, DWORD* freeClusters,
                                  DWORD* totalClusters) {
    struct statvfs info {};
    if (!QueryVolume(rootPath, info))
        return FALSE;
    const ULONGLONG blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
    const ULONGLONG sectors = std::max<ULONGLONG>(1, blockSize / kBytesPerSector);
    const ULONGLONG clusterSize = sectors * kBytesPerSector;
    if (sectorsPerCluster)
        *sectorsPerCluster = static_cast<DWORD>(sectors);
    if (bytesPerSector)
        *bytesPerSector = static_cast<DWORD>(kBytesPerSector);
    if (freeClusters)
        *freeClusters = Clusters(info.f_bavail, blockSize, clusterSize);
    if (totalClusters)
        *totalClusters = Clusters(info.f_blocks, blockSize, clusterSize);
    return TRUE;
}

extern "C" BOOL GetDiskFreeSpaceExA(const char* directory,
                                    ULARGE_INTEGER* freeBytesAvailableToCaller,
                                    ULARGE_INTEGER* totalBytes, ULARGE_INTEGER* totalFreeBytes) {
    struct statvfs info {};
    if (!QueryVolume(directory, info))
        return FALSE;
    const ULONGLONG blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (freeBytesAvailableToCaller)
        freeBytesAvailableToCaller->QuadPart = info.f_bavail * blockSize;
    if (totalBytes)
        totalBytes->QuadPart = info.f_blocks * blockSize;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = info.f_bfree * blockSize;
    return TRUE;
}

}  // namespace win
