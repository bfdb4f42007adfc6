#include "core/charts/graph_scales.h"

#include <cmath>

namespace core::charts {

std::optional<GraphScale> ScaleAtPosition(int p) {
    if (p < 0 || p >= SLIDER_TOP_POSITION)
        return std::nullopt;
    const GraphScale* found = &TRAFFIC_GRAPH_SCALES[0];
    for (const GraphScale& row : TRAFFIC_GRAPH_SCALES) {
        if (p >= row.fromPosition)
            found = &row;
    }
    return *found;
}

std::optional<int> SliderPositionAt(int y, int top, int bottom) {
    if (bottom <= top || y < top || y > bottom)
        return std::nullopt;
    const double fraction = 1.0 - static_cast<double>(y - top) / (bottom - top);
    return static_cast<int>(std::floor(fraction * 100.0));
}

}  // namespace core::charts
