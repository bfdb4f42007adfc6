#include "netutil/attribute_mask.h"

#include <cstring>

namespace {

constexpr uint32_t BitValue(unsigned n) {
    return 0x80000000u >> (n % 32);
}

}  // namespace

void ClearAttribute(AttributeMask* mask) {
    if (mask)
        std::memset(mask, 0, sizeof *mask);
}

void SetAttribute(AttributeMask* mask, unsigned n) {
    if (mask && n < ATTRIBUTE_MASK_BITS)
        mask->words[n / 32] |= BitValue(n);
}

void ResetAttribute(AttributeMask* mask, unsigned n) {
    if (mask && n < ATTRIBUTE_MASK_BITS)
        mask->words[n / 32] &= ~BitValue(n);
}

int CheckAttribute(const AttributeMask* mask, unsigned n) {
    if (!mask || n >= ATTRIBUTE_MASK_BITS)
        return 0;
    return (mask->words[n / 32] & BitValue(n)) != 0;
}
