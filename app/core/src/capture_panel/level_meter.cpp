#include "core/capture_panel/panel_controls.h"

namespace core::capture_panel {

uint32_t MeterFillPercent(uint32_t value, uint32_t fullScale) {
    if (fullScale == 0)
        return value ? 101 : 0;
    return static_cast<uint32_t>(uint64_t{value} * 100 / fullScale);
}

int MeterSegmentCount(int barHeight) {
    return barHeight < 0 ? 1 : barHeight / METER_SEGMENT_PITCH + 1;
}

uint32_t MeterSegmentColour(int i, int n, uint32_t percent) {
    if (percent <= 100 && int64_t{i} >= int64_t{n} * percent / 100)
        return COLOUR_OFF;
    if (i <= n * 70 / 100)
        return COLOUR_LIT;
    if (i <= n * 90 / 100 - 1)
        return COLOUR_YELLOW;
    return COLOUR_RED;
}

}  // namespace core::capture_panel
