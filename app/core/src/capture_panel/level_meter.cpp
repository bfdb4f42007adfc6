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

MeterLayout LayoutMeter(const charts::ChartRect& client, int lineHeight) {
    const int dx = static_cast<int>(client.Width() * (1 - 0.76) / 2);
    const int dy = static_cast<int>(client.Height() * (1 - 0.65) / 2);
    const charts::ChartRect area{client.left + dx, client.top + dy, client.right - dx,
                                 client.bottom - dy};
    const int w = area.Width();
    const int shift = static_cast<int>(w * 0.1);
    MeterLayout layout;
    layout.bar = {area.left + w / 2 - shift, area.top - shift, area.right - shift,
                  area.bottom - shift};
    const int boxTop = layout.bar.bottom + shift;
    layout.valueBox = {layout.bar.left, boxTop, layout.bar.right, boxTop + lineHeight * 3 / 2};
    const int stripLeft = layout.bar.right + METER_SLIDER_GAP;
    layout.slider = {stripLeft, layout.bar.top, stripLeft + charts::SLIDER_STRIP_WIDTH,
                     layout.bar.bottom};
    layout.labels = {area.left - static_cast<int>(w * 0.18), layout.bar.top,
                     area.left + static_cast<int>(w * 0.32), layout.bar.bottom};
    return layout;
}

}  // namespace core::capture_panel
