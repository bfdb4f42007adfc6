#pragma once

#include <cstdint>
#include <optional>

// The full scales a chart's slider chooses, shared by the traffic graphs and the level meters.
namespace core::charts {

struct GraphScale {
    int fromPosition;  // the lowest slider position of the row
    uint32_t fullScale;
    int divisions;
};

inline constexpr GraphScale TRAFFIC_GRAPH_SCALES[] = {
    {0, 100, 5},   {2, 500, 5},   {5, 1000, 5},  {20, 2000, 4}, {40, 3000, 6},
    {50, 4000, 4}, {60, 5000, 5}, {70, 6000, 6}, {80, 8000, 4}, {95, 10000, 5},
};

constexpr int SLIDER_TOP_POSITION = 100;  // leaves the scale as it was

// The row for slider position p (0 = bottom); none at the very top or outside 0-100.
std::optional<GraphScale> ScaleAtPosition(int p);

// p = floor((1 - (y - top) / (bottom - top)) * 100) of a pointer at y; none when y is not
// between the strip's top and bottom.
std::optional<int> SliderPositionAt(int y, int top, int bottom);

}  // namespace core::charts
