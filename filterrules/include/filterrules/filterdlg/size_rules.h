#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "netutil/filter_settings.h"
#include "tw/export.h"

// The Frame Size page's rules, free of widgets: two ranges of frame sizes whose minimum and
// maximum follow each other, the numbers typed into its edits, and where the range bar paints.
namespace tw::filterdlg {

inline constexpr int kMinFrameSize = 1;
inline constexpr int kMaxFrameSize = 1514;
inline constexpr int kSizeEditChars = 4;
inline constexpr int kSizeTickInterval = 49;

struct SizeRangeState {
    int on = 0;
    int minSize = kMinFrameSize;
    int maxSize = kMaxFrameSize;
    friend bool operator==(const SizeRangeState&, const SizeRangeState&) = default;
};

// A stored range with minSize 0 opens as 1 to 1514, off. Stored sizes outside 1 to 1514 are
// shown at the nearest end, as the sliders would, with the maximum not below the minimum.
TW_API SizeRangeState OpenSizeRange(const SizeRange& stored);
TW_API SizeRange StoreSizeRange(const SizeRangeState& state);

// A slider moved to `position`: the other end follows when it is passed.
TW_API SizeRangeState MinimumMoved(SizeRangeState state, int position);
TW_API SizeRangeState MaximumMoved(SizeRangeState state, int position);

// A spin step: the new value is the spin's position plus the step, kept within 1 to 1514.
TW_API SizeRangeState MinimumStepped(SizeRangeState state, int position, int step);
TW_API SizeRangeState MaximumStepped(SizeRangeState state, int position, int step);

// The decimal value of an edit's text as it is read (leading digits, up to 4 characters); a
// value of 0 or less, or above 1514, is refused (warning 1102).
TW_API std::optional<int> ReadSizeText(std::string_view text);

// Leaving an edit: the value read, or the fallback (1 for the minimum, 1514 for the maximum)
// when refused; `refused` tells whether the warning is due.
struct SizeEditResult {
    SizeRangeState state;
    bool refused = false;
};
TW_API SizeEditResult MinimumTyped(SizeRangeState state, std::string_view text);
TW_API SizeEditResult MaximumTyped(SizeRangeState state, std::string_view text);

TW_API std::string SizeText(int size);

// Where the range bar of client size width x height paints a range.
struct SizeBarLayout {
    int x1 = 0;
    int x2 = 0;
    bool singleLine = false;  // x1 == x2: white with a blue line at x1, else dark blue x1..x2
    std::string count;        // sizes in the range
    int textX = 0;
    int textY = 0;
};
TW_API SizeBarLayout LayOutSizeBar(int width, int height, int minSize, int maxSize, int charWidth,
                                   int lineHeight);

}  // namespace tw::filterdlg
