#pragma once

#include <cstddef>
#include <cstdint>

#include "tw/export.h"

// 1536 bits marking the defined bytes of a pattern or packet. Bit n lives in word n / 32 with
// the value 0x80000000 >> (n % 32), so bit 0 is the top bit of word 0. Files hold the 48 words
// little-endian, which is their memory order here.
inline constexpr size_t ATTRIBUTE_MASK_WORDS = 48;
inline constexpr size_t ATTRIBUTE_MASK_BITS = ATTRIBUTE_MASK_WORDS * 32;

struct AttributeMask {
    uint32_t words[ATTRIBUTE_MASK_WORDS];
};
static_assert(sizeof(AttributeMask) == 192);

TW_EXTERN_C_BEGIN

// n must be below ATTRIBUTE_MASK_BITS; a bit outside the mask is ignored (reads as 0).
TW_API void ClearAttribute(AttributeMask* mask);
TW_API void SetAttribute(AttributeMask* mask, unsigned n);
TW_API void ResetAttribute(AttributeMask* mask, unsigned n);
TW_API int CheckAttribute(const AttributeMask* mask, unsigned n);

TW_EXTERN_C_END
