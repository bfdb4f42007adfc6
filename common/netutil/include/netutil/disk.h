#pragma once

#include <cstdint>

#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Size and free bytes of the volume holding root (free counts every free byte, not only those
// free to the caller). 1 on success, 0 when the volume cannot be queried.
TW_API int GetDriveVolumeInfo(const char* root, uint64_t* totalBytes, uint64_t* freeBytes);

TW_EXTERN_C_END
