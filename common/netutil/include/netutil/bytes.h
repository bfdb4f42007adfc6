#pragma once

#include <cstdint>

#include "tw/export.h"

// Byte compares: 1 when equal (or all of the given value), else 0.
TW_EXTERN_C_BEGIN

TW_API int cmpip(const uint8_t* a, const uint8_t* b);   // 4 bytes each
TW_API int cmpip6(const uint8_t* a, const uint8_t* b);  // 16 bytes each
TW_API int CheckZero(const uint8_t* bytes, int len);    // len 0 (or below) gives 1
TW_API int CheckAll255(const uint8_t* bytes, int len);  // len 0 (or below) gives 1

TW_EXTERN_C_END
