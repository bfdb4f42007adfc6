#pragma once

// Helpers of the UDP application and NetBIOS over TCP/IP decoder tests: decoding one message
// directly with its decoder, the line form of each family, and the check that a message
// decodes safely at every shorter length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/decode_context.h"
#include "core/line_store.h"
#include "core/styles.h"
#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "win_testing/scripted_presenter.h"

namespace apptest {

using display::Line;
using display::Separator;
using frames::be16;
using frames::Bytes;
using frames::operator+;
using protodec::Decoder;

// The lines `decoder` makes for `message`, decoded on its own (its first byte at offset 0).
inline std::vector<Line> Decode(Decoder decoder, const Bytes& message,
                                int charCode = CHARCODE_ASCII) {
    display::Decoding d(message, 0, charCode);
    decoder(d.ctx(), d.rest());
    return d.lines();
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes Be32(uint32_t v) {
    return frames::be16(static_cast<uint16_t>(v >> 16)) + frames::be16(static_cast<uint16_t>(v));
}

// A first-level encoded NetBIOS name: length byte 32, the 16 characters (the name padded with
// blanks to 15, then the suffix) as two letters each, and the terminating zero label.
inline Bytes EncodedName(const std::string& name, uint8_t suffix) {
    std::string chars = name;
    chars.resize(15, ' ');
    chars.push_back(static_cast<char>(suffix));
    Bytes out{0x20};
    for (const char c : chars) {
        const auto b = static_cast<uint8_t>(c);
        out.push_back(static_cast<uint8_t>('A' + (b >> 4)));
        out.push_back(static_cast<uint8_t>('A' + (b & 0xF)));
    }
    out.push_back(0);
    return out;
}

// Line makers of one protocol's style, for spelling expected lines.
struct Lines {
    protodec::Style style;

    Line banner(const std::string& title, int32_t first, int32_t last) const {
        return {display::Banner(title), style.bannerImage, 0, first, last,
                style.colorA,           style.colorB};
    }
    Line field(const std::string& text, int32_t first, int32_t last) const {
        return {text, style.fieldImage(), 1, first, last, style.colorA, style.colorB};
    }
    Line detail(const std::string& text, int32_t first, int32_t last) const {
        return {text, style.fieldImage(), 2, first, last, style.colorA, style.colorB};
    }
    Line subHeading(const std::string& text, int32_t first, int32_t last) const {
        return {text, style.bannerImage, 1, first, last, style.colorA, style.colorB};
    }
};

using display::HasText;
using display::Texts;

inline size_t CountPrefix(const std::vector<Line>& lines, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const Line& line) {
        return line.text.rfind(prefix, 0) == 0;
    }));
}

// Decodes every cut of `message` (lengths 0 to its size, each in a buffer of exactly that size
// so the sanitizers see any read past it) in every character code; texts stay within 128
// characters, ranges inside the cut, and the line count within the limit of one call.
inline void ExpectSafeAtEveryLength(Decoder decoder, const Bytes& message) {
    for (size_t length = 0; length <= message.size(); ++length) {
        const auto exact = std::make_unique<uint8_t[]>(length ? length : 1);
        std::copy(message.begin(), message.begin() + static_cast<long>(length), exact.get());
        for (int code = CHARCODE_ASCII; code <= CHARCODE_EBCDIC; ++code) {
            display::Buffer buffer;
            {
                protodec::DecodeContext ctx(*buffer.get(), tw::FrameView(exact.get(), length),
                                            code);
                decoder(ctx, tw::FrameView(exact.get(), length));
            }
            const auto lines = buffer.lines();
            ASSERT_LE(lines.size(), static_cast<size_t>(protodec::kMaxLinesPerCall));
            ASSERT_NO_FATAL_FAILURE(display::ExpectLinesInsideCut(lines, length));
        }
    }
}

// With memory running out after every number of allocations, the decoder ends cleanly: never
// more lines than it makes with memory to spare, and the innermost mark only on its banner.
inline void ExpectEndsWhenMemoryRunsOut(Decoder decoder, const Bytes& message) {
    win_testing::ScriptedPresenter presenter;
    const auto all = Decode(decoder, message);
    for (int successes = 0; successes <= static_cast<int>(2 * all.size()); ++successes) {
        display::Decoding d(message);
        protodec::testing::FailLineAllocationsAfter(successes);
        decoder(d.ctx(), d.rest());
        protodec::testing::FailLineAllocationsAfter(-1);
        const auto lines = d.lines();
        ASSERT_LE(lines.size(), all.size()) << successes;
        const int innermost = d.ctx().innermost();
        if (innermost != 0) {
            ASSERT_EQ(lines.at(static_cast<size_t>(innermost)).level, 0u) << successes;
        }
    }
}

}  // namespace apptest
