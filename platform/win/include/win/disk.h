#pragma once

#include "tw/export.h"
#include "win/types.h"

// Free-space queries on the volume that holds a path (either separator; nullptr: the current
// directory). Both are C exports of this library, which LoadLibrary("kernel32.dll") returns, so
// that GetProcAddress finds the extended one by its Win32 name. Failures set the last error.
namespace win {

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
static_assert(sizeof(ULARGE_INTEGER) == 8);

TW_EXTERN_C_BEGIN

// Sectors of 512 bytes, clusters of the file system's fragment size; cluster counts above
// 0xFFFFFFFF are cut to that, as the classic query could not say more.
TW_API BOOL GetDiskFreeSpaceA(const char* rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                              DWORD* freeClusters, DWORD* totalClusters);
// Full 64-bit byte counts; any output may be nullptr.
TW_API BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* freeBytesAvailableToCaller,
                                ULARGE_INTEGER* totalBytes, ULARGE_INTEGER* totalFreeBytes);

TW_EXTERN_C_END

using PFN_GetDiskFreeSpaceExA = BOOL (*)(const char*, ULARGE_INTEGER*, ULARGE_INTEGER*,
                                         ULARGE_INTEGER*);

}  // namespace win
