#pragma once

// Domain names of DNS messages: the bytes a name takes where it stands, its text with
// compression pointers followed, and the name lines.

#include <array>
#include <cstddef>

#include "core/decode_context.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

inline constexpr size_t kDomainNameTextSize = 1500;

struct DomainName {
    // Bytes of the name at its position: labels up to and including the zero byte, or up to
    // and including a two-byte pointer; cut at the end of the bytes it may take.
    size_t length = 0;
    // Each label followed by '.'.
    std::array<char, kDomainNameTextSize + 1> text{};
    size_t textLength = 0;
};

// The name at `position` of `message`, its own bytes ending before `end` (the message's or a
// record's data end). A pointer may lead to any position of the message, before or after it;
// at most 64 labels and pointers are read in all, which ends a loop of pointers.
void ReadDomainName(const tw::FrameView& message, size_t position, size_t end, DomainName& name);

// The label and up to 80 - label length characters, then lines of 11 blanks and as many more
// characters; every line over `range`.
bool AddDomainNameLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                        const DomainName& name);

}  // namespace protodec
