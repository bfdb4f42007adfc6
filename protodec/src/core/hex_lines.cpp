#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/char_codes.h"
#include "core/format.h"
#include "core/hex_lines.h"
#include "core/line_makers.h"

namespace protodec {
namespace {

constexpr size_t kBytesPerLine = 16;
constexpr size_t kTextColumn = 57;
constexpr size_t kBannerWidth = 75;
constexpr size_t kLabelColumn = 3;
constexpr size_t kCharCodeColumn = 62;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte's two digits and two blanks, first digit in the low byte: one four-byte store
// writes them, and the next byte's store overwrites the second blank.
constexpr std::array<uint32_t, 256> makeHexTriples() {
    std::array<uint32_t, 256> triples{};
    for (size_t b = 0; b < triples.size(); ++b)
        triples[b] = static_cast<uint32_t>(kHexDigits[b >> 4]) |
                     static_cast<uint32_t>(kHexDigits[b & 0xF]) << 8 | uint32_t{' '} << 16 |
                     uint32_t{' '} << 24;
    return triples;
}
constexpr auto kHexTriples = makeHexTriples();

// Column of the first hex digit of byte i of a line: bytes 0-7 from column 6, "- " at 30,
// bytes 8-15 from column 32.
constexpr size_t hexColumn(size_t i) {
    return i < 8 ? 6 + 3 * i : 32 + 3 * (i - 8);
}

void putTriple(char* at, uint8_t byte) {
    std::memcpy(at, &kHexTriples[byte], sizeof(uint32_t));
}

bool addDumpBanner(DecodeContext& ctx, const LineAttrs& attrs, const char* label) {
    char* text = AllocDspText(ctx);
    if (!text)
        return false;
    std::memset(text, '-', kBannerWidth);
    text[kBannerWidth] = '\0';
    const size_t labelLength = std::min(std::strlen(label), kBannerWidth - kLabelColumn);
    std::memcpy(text + kLabelColumn, label, labelLength);
    const char* name = CharCodeName(ctx.charCode());
    std::memcpy(text + kCharCodeColumn, name, std::strlen(name));
    return AddDspLine(ctx, text, attrs);
}

bool addDump(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& banner,
             const char* label) {
    if (run.empty())
        return true;
    LineAttrs bannerAttrs = banner;
    bannerAttrs.range = ctx.rangeOf(run);
    if (!addDumpBanner(ctx, bannerAttrs, label))
        return false;
    LineAttrs lineAttrs = banner;
    lineAttrs.image = banner.image + 63;
    lineAttrs.level = banner.level + 1;
    return AddHexLines(ctx, run, lineAttrs);
}

}  // namespace

size_t FormatHexLine(char* out, const uint8_t* bytes, size_t count, size_t lineOffset,
                     int charCode) {
    count = std::min(count, kBytesPerLine);
    size_t column = 0;
    if (lineOffset <= 0xFFFF) {
        out[0] = kHexDigits[lineOffset >> 12 & 0xF];
        out[1] = kHexDigits[lineOffset >> 8 & 0xF];
        out[2] = kHexDigits[lineOffset >> 4 & 0xF];
        out[3] = kHexDigits[lineOffset & 0xF];
        column = 4;
    } else {
        column = FormatTo(out, 16, "%zX", lineOffset);
    }
    // Everything after the offset moves right by the offset's extra digits, if any.
    char* line = out + column - 4;
    if (count == kBytesPerLine) {
        std::memcpy(line + 4, "  ", 2);
        for (size_t i = 0; i < kBytesPerLine; ++i)
            putTriple(line + hexColumn(i), bytes[i]);
        line[30] = '-';
        line[31] = ' ';
    } else {
        std::memset(line + 4, ' ', kTextColumn - 4);
        for (size_t i = 0; i < count; ++i)
            putTriple(line + hexColumn(i), bytes[i]);
        if (count > 8)
            line[30] = '-';
    }
    auto* text = reinterpret_cast<uint8_t*>(line + kTextColumn);
    CopyDisplayText(bytes, count, text, charCode);
    line[kTextColumn + count] = '\0';
    return static_cast<size_t>(line - out) + kTextColumn + count;
}

bool AddHexRunLines(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& attrs,
                    bool withRanges) {
    for (size_t at = 0; at < run.size(); at += kBytesPerLine) {
        char* text = ctx.allocText();
        if (!text)
            return false;
        const auto bytes = run.bytes(at, kBytesPerLine);
        const size_t length = FormatHexLine(text, bytes.data(), bytes.size(), at, ctx.charCode());
        LineAttrs line = attrs;
        if (withRanges)
            line.range = ctx.rangeOf(run.sub(at, kBytesPerLine));
        if (!ctx.addLine(text, length, line))
            return false;
    }
    return true;
}

bool AddHexLines(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& attrs) {
    return AddHexRunLines(ctx, run, attrs, true);
}

bool AddDataDump(DecodeContext& ctx, const tw::FrameView& run) {
    char label[48];
    FormatTo(label, sizeof label, "[Data] %zu (0x%.4zX) byte(s) ", run.size(), run.size());
    return AddLabelledDump(ctx, run, label);
}

bool AddLabelledDump(DecodeContext& ctx, const tw::FrameView& run, const char* label) {
    if (run.empty())
        return true;
    if (!AddSeparatorLine(ctx))
        return false;
    return addDump(ctx, run, kDataStyle.banner(kNoRange), label);
}

bool AddDataBlock(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& banner) {
    char label[48];
    FormatTo(label, sizeof label, "[Data] %zu (0x%.4zX) byte(s) ", run.size(), run.size());
    return addDump(ctx, run, banner, label);
}

}  // namespace protodec
