#include "filterrules/filterdlg/size_rules.h"

#include <algorithm>

namespace tw::filterdlg {
namespace {

int Clamped(long long size) {
    return static_cast<int>(std::clamp<long long>(size, kMinFrameSize, kMaxFrameSize));
}

SizeRangeState WithMinimum(SizeRangeState state, int minimum) {
    state.minSize = Clamped(minimum);
    if (state.maxSize < state.minSize)
        state.maxSize = state.minSize;
    return state;
}

SizeRangeState WithMaximum(SizeRangeState state, int maximum) {
    state.maxSize = Clamped(maximum);
    if (state.minSize > state.maxSize)
        state.minSize = state.maxSize;
    return state;
}

}  // namespace

SizeRangeState OpenSizeRange(const SizeRange& stored) {
    SizeRangeState state;
    if (stored.minSize == 0)
        return state;
    state.on = stored.enabled != 0 ? 1 : 0;
    state.minSize = Clamped(stored.minSize);
    state.maxSize = std::max(state.minSize, Clamped(stored.maxSize));
    return state;
}

SizeRange StoreSizeRange(const SizeRangeState& state) {
    return SizeRange{static_cast<uint32_t>(state.on), static_cast<uint32_t>(state.minSize),
                     static_cast<uint32_t>(state.maxSize)};
}

SizeRangeState MinimumMoved(SizeRangeState state, int position) {
    return WithMinimum(state, position);
}

SizeRangeState MaximumMoved(SizeRangeState state, int position) {
    return WithMaximum(state, position);
}

SizeRangeState MinimumStepped(SizeRangeState state, int position, int step) {
    return WithMinimum(state, Clamped(static_cast<long long>(position) + step));
}

SizeRangeState MaximumStepped(SizeRangeState state, int position, int step) {
    return WithMaximum(state, Clamped(static_cast<long long>(position) + step));
}

std::optional<int> ReadSizeText(std::string_view text) {
    text = text.substr(0, std::min<size_t>(text.size(), kSizeEditChars));
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    if (negative || value <= 0 || value > kMaxFrameSize)
        return std::nullopt;
    return value;
}

SizeEditResult MinimumTyped(SizeRangeState state, std::string_view text) {
    const auto value = ReadSizeText(text);
    return {WithMinimum(state, value.value_or(kMinFrameSize)), !value};
}

SizeEditResult MaximumTyped(SizeRangeState state, std::string_view text) {
    const auto value = ReadSizeText(text);
    return {WithMaximum(state, value.value_or(kMaxFrameSize)), !value};
}

std::string SizeText(int size) {
    return std::to_string(static_cast<unsigned>(size));
}

SizeBarLayout LayOutSizeBar(int width, int height, int minSize, int maxSize, int charWidth,
                            int lineHeight) {
    const unsigned w = static_cast<unsigned>(std::max(width, 0));
    SizeBarLayout layout;
    layout.x1 = static_cast<int>(w * static_cast<unsigned>(minSize) / kMaxFrameSize);
    layout.x2 = static_cast<int>(w * static_cast<unsigned>(maxSize) / kMaxFrameSize);
    layout.singleLine = layout.x1 == layout.x2;
    layout.count = std::to_string(static_cast<unsigned>(maxSize - minSize + 1));
    layout.textX = (width - charWidth) / 2;
    layout.textY = (height - lineHeight) / 2;
    return layout;
}

}  // namespace tw::filterdlg
