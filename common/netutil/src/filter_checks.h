#pragma once

#include <cstddef>
#include <cstdint>

#include "netutil/filter_settings.h"

// The criteria tests and mask word access, inline so that the match does not go through the
// library's exported entry points for every frame.
namespace netutil_filter {

inline constexpr size_t kMaskWords = ATTRIBUTE_MASK_WORDS;
// Word 47 holds bits 1504-1535; only 1504-1513 can mark pattern bytes.
inline constexpr uint32_t kLastWordDefined = 0xFFC00000u;

inline uint32_t& MaskWord(AttributeMask& mask, size_t word) {
    return mask.words[word];
}
inline uint32_t MaskWord(const AttributeMask& mask, size_t word) {
    return mask.words[word];
}

template <typename Entry>
bool AnyActive(const Entry (&entries)[FILTER_ADDRESS_ENTRIES]) {
    for (const Entry& entry : entries) {
        if (entry.direction != FILTER_DIRECTION_OFF && (entry.aSet == 1 || entry.bSet == 1)) {
            return true;
        }
    }
    return false;
}

inline bool LengthFiltering(const DecodedFilter& filter) {
    return filter.sizeRanges[0].enabled == 1 || filter.sizeRanges[1].enabled == 1;
}

// Byte 27 counts too, so a record zeroed without ResetFilter is a filter.
inline bool ProtocolFiltering(const DecodedFilter& filter) {
    const uint8_t* select = filter.protocols.select;
    for (unsigned i = PROTOCOL_SELECT_FIRST; i <= PROTOCOL_SELECT_LAST; ++i) {
        if (i != PROTOCOL_SELECT_USER_DEFINED && select[i] != 1)
            return true;
    }
    return select[PROTOCOL_SELECT_USER_DEFINED] != 0;
}

}  // namespace netutil_filter
