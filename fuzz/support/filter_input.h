#pragma once

// The input form of the filter-match target, shared with the seed generator:
//   640 bytes   every field of FilterSettings but the pattern data, in the record's order,
//               XORed onto a reset record (so zero bytes mean "the reset filter");
//   2 bytes     little-endian frame length L (at most 1514, cut to what follows);
//   L bytes     the frame;
//   the rest    the pattern data from byte 0 on, likewise XORed onto the reset record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netutil/filter_settings.h"

namespace fuzz {

struct FilterField {
    size_t offset;
    size_t size;
};

#define FUZZ_FILTER_FIELD(name)                                      \
    FilterField {                                                    \
        offsetof(FilterSettings, name), sizeof(FilterSettings::name) \
    }
// The fields FilDecode carries, in record order, the pattern data aside.
inline constexpr FilterField kFilterFields[] = {
    FUZZ_FILTER_FIELD(protocols),      FUZZ_FILTER_FIELD(frameType),
    FUZZ_FILTER_FIELD(macEntries),     FUZZ_FILTER_FIELD(macReverse),
    FUZZ_FILTER_FIELD(patternEnabled), FUZZ_FILTER_FIELD(patternMask),
    FUZZ_FILTER_FIELD(ipEntries),      FUZZ_FILTER_FIELD(ipReverse),
    FUZZ_FILTER_FIELD(portEntries),    FUZZ_FILTER_FIELD(portReverse),
    FUZZ_FILTER_FIELD(sizeRanges),     FUZZ_FILTER_FIELD(ip6Entries),
    FUZZ_FILTER_FIELD(ip6Reverse),
};
inline constexpr FilterField kPatternDataField = FUZZ_FILTER_FIELD(patternData);
inline constexpr FilterField kPatternMaskField = FUZZ_FILTER_FIELD(patternMask);
#undef FUZZ_FILTER_FIELD

inline constexpr size_t FilterHeaderBytes() {
    size_t total = 0;
    for (const FilterField& field : kFilterFields)
        total += field.size;
    return total;
}
static_assert(FilterHeaderBytes() == 640);

// The input that gives `filter` and `frame`.
inline std::vector<uint8_t> FilterInput(const FilterSettings& filter,
                                        const std::vector<uint8_t>& frame) {
    FilterSettings reset;
    ResetFilter(&reset);
    const auto* wanted = reinterpret_cast<const uint8_t*>(&filter);
    const auto* base = reinterpret_cast<const uint8_t*>(&reset);
    std::vector<uint8_t> input;
    auto add = [&](const FilterField& field, size_t size) {
        for (size_t i = 0; i < size; ++i)
            input.push_back(wanted[field.offset + i] ^ base[field.offset + i]);
    };
    for (const FilterField& field : kFilterFields)
        add(field, field.size);
    input.push_back(static_cast<uint8_t>(frame.size()));
    input.push_back(static_cast<uint8_t>(frame.size() >> 8));
    input.insert(input.end(), frame.begin(), frame.end());
    size_t pattern = kPatternDataField.size;
    while (pattern > 0 && wanted[kPatternDataField.offset + pattern - 1] ==
                              base[kPatternDataField.offset + pattern - 1])
        --pattern;
    add(kPatternDataField, pattern);
    return input;
}

}  // namespace fuzz
