#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DspLine;

namespace core {

struct HighlightRecord;

constexpr size_t TREE_SETTING_POSITIONS = 64;
constexpr uint32_t NO_PARENT = 0xFFFFFFFF;

// Display lines as the decoder's buffer holds them (DspBuffer::lines, DspBuffer::count).
// The tree's parent of every display line: none for a banner (level 0), else the nearest
// earlier inserted line of a smaller level. Separator lines are not inserted (NO_PARENT too).
std::vector<uint32_t> TreeParents(std::span<const DspLine* const> lines);

// Whether a banner of `image` opens by itself: its position in the `Tree` setting is '1'. An
// image outside the setting (64 or more, or past a short setting's end) never opens.
bool BannerStartsExpanded(const std::string& treeSetting, uint32_t image);

struct BannerState {
    uint32_t image;
    bool expanded;
};

// The `Tree` setting after an item was expanded or collapsed: all '9', then per banner of the
// current tree '1' when expanded, else '0' unless an earlier banner of its image set '1'.
std::string RewriteTreeSetting(std::span<const BannerState> banners);

// Whether a line describes frame bytes (its last byte is neither 0 nor -1).
bool LineHasBytes(const DspLine& line);
// The highlight a selected tree line gives, or nothing.
std::optional<HighlightRecord> HighlightOfLine(const DspLine& line);
// The line a dump click on `byte` selects: the first inserted non-banner line with bytes whose
// range encloses it.
std::optional<size_t> LineCoveringByte(std::span<const DspLine* const> lines, uint32_t byte);

}  // namespace core
