#pragma once

#include <cstdint>

#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Writes digits to out with a comma before every group of three counted from the right, when
// digits has at least 4 characters; otherwise out is not written. out holds n + (n - 1) / 3 + 1.
TW_API void AddComma(const char* digits, char* out);
// Kilobytes, rounded up only when the remainder is above 512.
TW_API uint32_t ByteToKbyte(uint32_t bytes);
TW_API uint64_t ByteToKbyteL(uint64_t bytes);

TW_EXTERN_C_END
