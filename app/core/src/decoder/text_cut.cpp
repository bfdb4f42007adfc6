#include "core/decoder/text_cut.h"

namespace core {

CutText CutTextToFit(std::string_view text, int columnWidth, const TextWidthMeasure& measure) {
    const int room = columnWidth - CELL_TEXT_MARGIN;
    if (measure.Width(text) <= room)
        return {std::string(text), false};
    // The longest prefix that fits with its "...", found by halving: a prefix is never narrower
    // than a shorter one, so this is the cut a character-by-character walk from the end finds,
    // with a few measurements instead of one per character.
    std::string candidate;
    auto fits = [&](size_t length) {
        candidate.assign(text.substr(0, length));
        candidate += "...";
        return measure.Width(candidate) <= room;
    };
    size_t longest = 0;
    size_t low = 1;
    size_t high = text.size() - 1;
    while (low <= high && high > 0) {
        const size_t middle = low + (high - low) / 2;
        if (fits(middle)) {
            longest = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    std::string cut(text.substr(0, longest));
    cut += "...";
    return {std::move(cut), true};
}

}  // namespace core
