#pragma once

// The shared line makers. Every protocol header is a separator line, a banner and field lines,
// which a decoder writes through its DecodeUnit (core/decode_unit.h):
//
//     DecodeUnit udp(ctx, segment);
//     udp.separator();
//     ctx.markInnermost();  // when the decoder is an innermost header
//     udp.title(kUdpStyle.banner(udp.at(0, 7)), "UDP Header [%u] --> [%u]", s, d);
//     udp.line(kUdpStyle.field(udp.at(4, 5)), "[Length] %u", udp.be16(4));
//     udp.use([&] { AddDataLengthLine(ctx, kUdpStyle.field(udp.at(4, 5)), length); });
//     if (udp.failed())
//         return;
//
// Each maker returns false when its line could not be made (out of memory, already reported
// with error 101, or the call's line limit reached); the unit then refuses every later line,
// and the decoder stops where it checks. Texts longer than 128 characters are cut. Positions in
// `ctx.at(...)` count from the decoder's first byte; the makers that take a view (`run`) find
// the frame offsets of its bytes themselves.

#include <cstddef>
#include <cstdint>

#include "core/decode_context.h"
#include "core/format.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

// The two steps every line goes through: a 129-byte text (nullptr when out of memory), then
// the line record appended to the buffer.
char* AllocDspText(DecodeContext& ctx);
bool AddDspLine(DecodeContext& ctx, char* text, const LineAttrs& attrs);
// The same for a text whose NUL is at text[length], which spares looking for its end.
inline bool AddDspLine(DecodeContext& ctx, char* text, size_t length, const LineAttrs& attrs) {
    return ctx.addLine(text, length, attrs);
}

// One line with a printf-formatted text, written straight into the line.
template <typename... Args>
bool AddLine(DecodeContext& ctx, const LineAttrs& attrs, FormatString<Args...> format,
             Args... args) {
    char* text = AllocDspText(ctx);
    if (!text)
        return false;
    const size_t length = FormatTo(text, DSP_TEXT_MAX + 1, format, args...);
    return AddDspLine(ctx, text, length, attrs);
}

// Empty text, image and level DSP_SEPARATOR, range and colours 0.
bool AddSeparatorLine(DecodeContext& ctx);
// The opening of an innermost header that needs `least` bytes: a data dump of a shorter `data`
// (false, the decoder ends there), else the separator line and the innermost mark (true).
bool StartInnermostHeader(DecodeContext& ctx, const tw::FrameView& data, size_t least);
// Where a banner's title goes in its text, and the room it has there (terminator included).
inline constexpr size_t kTitleAt = 4;
inline constexpr size_t kTitleRoom = DSP_TEXT_MAX - kTitleAt;
// Puts the blanks and dashes around the title of `length` characters at text + kTitleAt and
// adds the line.
bool AddTitleText(DecodeContext& ctx, char* text, size_t length, const LineAttrs& attrs);

// Banner: "--- " title " " and dashes to 75 characters (titles up to 70 characters), the
// title formatted in its place.
template <typename... Args>
bool AddTitleLine(DecodeContext& ctx, const LineAttrs& attrs, FormatString<Args...> format,
                  Args... args) {
    char* text = AllocDspText(ctx);
    if (!text)
        return false;
    const size_t length = FormatTo(text + kTitleAt, kTitleRoom, format, args...);
    return AddTitleText(ctx, text, length, attrs);
}

// "[Source Port] %u %s" / "[Destination Port] %u %s" with the port's name for the IP protocol
// (6 TCP, 17 UDP) in parentheses.
bool AddSourcePortLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t port, int ipProtocol);
bool AddDestinationPortLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t port,
                            int ipProtocol);
bool AddHeaderLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint32_t length);
bool AddDataLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t length);
bool AddDataLength32Line(DecodeContext& ctx, const LineAttrs& attrs, uint32_t length);
bool AddDataOffsetLine(DecodeContext& ctx, const LineAttrs& attrs, uint32_t offset);
bool AddIdLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t id);
bool AddSequenceNoLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t sequence);
// Image, level and range of `attrs`; the colours are always 4, 9.
bool AddFrameLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t length);

// Hex lines of `run` with the image, level and colours of `attrs`, each line covering its own
// bytes. Offsets in the lines count from the run's first byte.
bool AddHexLines(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& attrs);
// Separator, "[Data] %u (0x%.4X) byte(s) " banner with the character code's name, hex lines
// (images 0 and 63, colours 1, 10). Nothing for an empty run.
bool AddDataDump(DecodeContext& ctx, const tw::FrameView& run);
// The same with another banner text written from column 3, e.g. "[IP Fragment Data] ...".
bool AddLabelledDump(DecodeContext& ctx, const tw::FrameView& run, const char* label);
// A dump without separator: banner with the image, level and colours of `banner`, hex lines
// with its image + 63 and level + 1.
bool AddDataBlock(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& banner);

// Wrapped text fields: the label, then the text; every further line has blanks in place of
// the label. Image, level and colours come from `attrs`, each line's range from its bytes.
//
// Characters of `run` up to a NUL or `count`; the NUL is counted in the last line's range.
// Returns the characters before the NUL (or all taken). Nothing for a count of 0 or less.
int AddTextFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                      const tw::FrameView& run, int count);
// `count` characters as they stand; a NUL ends that line's visible text.
bool AddCharFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                       const tw::FrameView& run, int count);
// A UTF-16LE text of at most `count` bytes up to its 2-byte NUL, in the ANSI code page, at
// most 20 lines. Returns the bytes shown, plus 2 when its terminator was found behind them.
int AddUnicodeFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                         const tw::FrameView& run, int count);

}  // namespace protodec
