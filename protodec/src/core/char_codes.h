#pragma once

// Frame bytes rendered as display text in one of the six character codes. Decoders rarely call
// these themselves: the hex lines and data dumps do.

#include <array>
#include <cstddef>
#include <cstdint>

namespace protodec {

// EBCDIC byte to display character: code page 037 where that is printable ASCII, '.' else.
extern const std::array<char, 256> EbcdicDisplayTable;

// Keeps valid Shift-JIS pairs, printable ASCII and half-width katakana; every other byte
// becomes '.'. In place.
void FilterSjisText(uint8_t* bytes, size_t length);

// Renders `length` bytes (a copy, never the frame) as text in `charCode`, in place. The
// result has as many bytes as the input.
void ConvertDisplayText(uint8_t* bytes, size_t length, int charCode);
// The same from `bytes` into `out` (`length` bytes, not overlapping).
void CopyDisplayText(const uint8_t* bytes, size_t length, uint8_t* out, int charCode);

// A JIS X 0208 pair to Shift-JIS; false (pair unchanged) when either byte is outside
// 0x21-0x7E. On a system whose multibyte code page is not 932 the pair is kept as it is.
bool JisToSjis(uint8_t& first, uint8_t& second);

// The name a data dump's banner shows for the code: " ASCII ", " SJIS ", ...
const char* CharCodeName(int charCode);

// A name or text byte copied from the frame into a line: a control byte (below 0x20, or 0x7F)
// becomes one blank, so the line holds no CR, LF or box and its length stays visible.
constexpr char ShownTextByte(uint8_t c) {
    return c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
}
// The same for the first `length` characters of `text`, in place.
inline void ReplaceControlBytes(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        text[i] = ShownTextByte(static_cast<uint8_t>(text[i]));
}

}  // namespace protodec
