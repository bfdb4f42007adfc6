#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/charts/graph_layout.h"

// The pie of the distribution pages: shares, their order and their angles.
namespace core::charts {

constexpr int PIE_MAX_SLICES = 12;

inline constexpr uint32_t PieSliceColors[PIE_MAX_SLICES] = {
    0xFF2020, 0x2020FF, 0x20FFFF, 0x20FF20, 0xFFFF20, 0xFF20FF,
    0x800000, 0x000080, 0x008080, 0x008000, 0x808000, 0x800080,
};

struct PieSlice {
    double share;  // percent
    uint32_t colour;
};

// What SetValues shows: the list texts of every row and the slices sorted for drawing.
struct PieValues {
    std::vector<std::string> counts;  // "%I64u" with thousands separators
    std::vector<std::string> shares;  // "%.2f%%"
    std::vector<PieSlice> slices;     // ascending by share
};

// Nothing when there are no values or they add up to 0; at most PIE_MAX_SLICES are taken.
std::optional<PieValues> PieShares(std::span<const uint64_t> values);
// Ascending by share; equal shares keep their order.
void ExchangeSortSlices(std::vector<PieSlice>& slices);

// One filled slice: angles in degrees, counter-clockwise from three o'clock.
struct PieArc {
    int startDegrees;
    int spanDegrees;
    uint32_t colour;
};
// From straight up, in the given order; slices narrower than a degree are not drawn and the
// last one ends at straight up.
std::vector<PieArc> PieArcs(const std::vector<PieSlice>& slices);
// The square the pie is drawn in.
ChartRect PieSquare(const ChartRect& client);

}  // namespace core::charts
