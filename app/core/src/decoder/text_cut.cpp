#include "core/decoder/text_cut.h"

namespace core {

CutText CutTextToFit(std::string_view text, int columnWidth, const TextWidthMeasure& measure) {
    int room = columnWidth - CELL_TEXT_MARGIN;
    if (measure.Width(text) <= room)
        return {std::string(text), false};
    std::string cut(text);
    while (!cut.empty()) {
        cut.pop_back();
        if (measure.Width(cut + "...") <= room)
            break;
    }
    return {cut + "...", true};
}

}  // namespace core
