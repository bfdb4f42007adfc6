#pragma once

// What a display line holds besides its text.

#include <cstdint>

namespace protodec {

// Frame bytes a line describes, inclusive; a last byte of 0 means none.
struct ByteRange {
    int32_t first = 0;
    int32_t last = 0;
};
inline constexpr ByteRange kNoRange{0, 0};
inline constexpr ByteRange kUnknownRange{-1, -1};

struct LineAttrs {
    uint32_t image = 0;
    uint32_t level = 0;
    ByteRange range;
    uint32_t colorA = 0;
    uint32_t colorB = 0;
};

}  // namespace protodec
