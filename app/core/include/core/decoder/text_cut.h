#pragma once

#include <string>
#include <string_view>

namespace core {

// How wide a text is drawn in the list font, in pixels.
class TextWidthMeasure {
  public:
    virtual ~TextWidthMeasure() = default;
    virtual int Width(std::string_view text) const = 0;
};

// The pixels a cell keeps free: 6 inside each edge of the column.
constexpr int CELL_TEXT_MARGIN = 12;

struct CutText {
    std::string text;
    bool cut = false;  // a cut text is drawn left-aligned whatever its column says
};

// The text as it fits a column of `columnWidth` pixels: whole when it fits, else cut character
// by character and ended with "..." so that it fits. Measures a text a few times, whatever its
// length.
CutText CutTextToFit(std::string_view text, int columnWidth, const TextWidthMeasure& measure);

}  // namespace core
