#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace core {

struct HighlightRecord;
class DecoderDocument;

// The cell painter's colour codes: a fixed colour, or one of the system's.
enum class SystemColour { None, WindowText, Window, HighlightText, Highlight };
struct CellColour {
    SystemColour system = SystemColour::None;
    uint32_t rgb = 0;  // COLORREF 0x00BBGGRR when not a system colour
};
// Codes 1-10 fixed, 100 window text, 102 highlight text, 103 highlight, any other the window.
CellColour CellColourOfCode(uint32_t code);

// The highlight of the search's hit when `packet` is its packet: the pattern's bytes in the
// highlight colours (codes 102 and 103).
std::optional<HighlightRecord> SearchHighlight(const DecoderDocument& document, uint32_t packet);

// The dump: 16 frame bytes a line, the hex digits of byte k at column 6 + 3k (8 + 3k from the
// ninth byte on), its character at column 57 + k.
constexpr uint32_t DUMP_BYTES_PER_LINE = 16;

constexpr int HexColumnOfByte(uint32_t k) {
    return static_cast<int>(k < 8 ? 6 + 3 * k : 8 + 3 * k);
}
constexpr int CharColumnOfByte(uint32_t k) {
    return static_cast<int>(57 + k);
}
constexpr int DumpX(int column, int charWidth) {
    return column * charWidth + 2;
}

// The frame byte under a click, or nothing: the character part, the blanks between cells and
// bytes past the frame give nothing.
std::optional<uint32_t> DumpByteAt(int x, int y, int charWidth, int charHeight, uint32_t topLine,
                                   uint32_t frameLength);

// The dump's scroll state: top line, fully visible lines V and dump lines N.
struct DumpScroll {
    uint32_t top = 0;
    uint32_t visible = 0;
    uint32_t lines = 0;

    uint32_t Limit() const { return lines > visible ? lines - visible : 0; }
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void Thumb(uint32_t position);
    // One line per notch: a negative turn scrolls down.
    void Wheel(int delta);
    // The line of the last highlight's first byte, no further than the limit.
    void ShowHighlight(const HighlightRecord& record);
};

// One dump line's part of a highlight: hex cells [hexBegin, hexEnd) and characters
// [charBegin, charEnd), in text columns.
struct HighlightSpan {
    uint32_t line;
    int hexBegin;
    int hexEnd;
    int charBegin;
    int charEnd;
};

// Bytes past the frame are not painted.
std::vector<HighlightSpan> HighlightSpans(const HighlightRecord& record, uint32_t frameLength);

}  // namespace core
