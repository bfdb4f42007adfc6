#include "core/charts/graph_layout.h"

#include <algorithm>
#include <cstdio>

#include "netutil/numbers.h"

namespace core::charts {

namespace {

int Fraction(double fraction, int value) {
    return static_cast<int>(fraction * value);
}

std::string Clock(int hour, int minute, int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(hour), unsigned(minute),
                  unsigned(second));
    return text;
}

}  // namespace

GraphLayout LayoutGraph(GraphKind kind, const ChartRect& client, int divisions) {
    const int w = client.Width();
    const int h = client.Height();
    const int mx = Fraction(0.01, w);
    const int wi = w - 2 * mx;
    const int x0 = client.left + mx + Fraction(0.01, w);

    GraphLayout layout;
    ChartRect& plot = layout.plot;
    plot.left = x0 + wi / 16;
    plot.right = x0 + wi * 15 / 16;

    const int y0 = client.top + Fraction(0.04, h) + Fraction(0.1, h);
    const int y1 = client.bottom + Fraction(0.04, h) - Fraction(0.1, h);
    const int hi = y1 - y0;
    const int lift = Fraction(0.04, hi);
    plot.top = y0;
    plot.bottom = y0 + hi * 9 / 10 - (kind == GraphKind::History ? lift / 2 : lift);

    if (kind == GraphKind::Traffic) {
        plot.right = plot.left + TRAFFIC_GRAPH_COLUMNS * (plot.Width() / TRAFFIC_GRAPH_COLUMNS);
        if (divisions > 0)
            plot.bottom = plot.top + divisions * (plot.Height() / divisions);
    }

    const int d = Fraction(-0.01 * 0.9375, wi);
    layout.labels = {x0 + d, plot.top, plot.left + d, plot.bottom};
    const int gap = Fraction(0.01 * 0.9375, wi);
    layout.slider = {plot.right + gap, plot.top, plot.right + gap + SLIDER_STRIP_WIDTH,
                     plot.bottom};
    const int axisTop = y0 + hi * 9 / 10 + (kind == GraphKind::History ? lift / 2 : 0);
    layout.timeAxis = {plot.left, axisTop, plot.right, y1};
    return layout;
}

uint32_t TrafficRingIndex(uint32_t ringPos, int k) {
    return (ringPos + static_cast<uint32_t>(k)) % HISTORY_RING_SIZE;
}

ChartPoint TrafficSamplePoint(const ChartRect& plot, int k, uint32_t value, double fullScale) {
    const double clipped = std::min<double>(value, fullScale);
    const int x = plot.left + 2 + k * (plot.Width() - 4) / static_cast<int>(HISTORY_RING_SIZE);
    const int y =
        plot.top + 2 +
        (fullScale > 0 ? static_cast<int>((fullScale - clipped) * (plot.Height() - 4) / fullScale)
                       : 0);
    return {x, y};
}

std::vector<ChartPoint> TrafficLinePoints(const ChartRect& plot, const uint32_t* ring,
                                          uint32_t ringPos, double fullScale, bool kilobytes) {
    std::vector<ChartPoint> points;
    if (!ring)
        return points;
    points.reserve(HISTORY_RING_SIZE);
    for (int k = 0; k < static_cast<int>(HISTORY_RING_SIZE); ++k) {
        uint32_t value = ring[TrafficRingIndex(ringPos, k)];
        if (kilobytes)
            value = ByteToKbyte(value);
        points.push_back(TrafficSamplePoint(plot, k, value, fullScale));
    }
    return points;
}

double TrafficMinuteLineX(const ChartRect& plot, int seconds) {
    const double cw = plot.Width() / static_cast<double>(TRAFFIC_GRAPH_COLUMNS);
    return plot.left + TRAFFIC_GRAPH_COLUMNS * cw - cw * seconds / 60;
}

std::vector<int> TrafficGridColumns(const ChartRect& plot, int seconds) {
    std::vector<int> columns;
    const double xm = TrafficMinuteLineX(plot, seconds);
    const int step = plot.Width() / TRAFFIC_GRAPH_COLUMNS;
    for (int i = 0; i < TRAFFIC_GRAPH_COLUMNS; ++i) {
        const int x = static_cast<int>(xm) - i * step;
        if (x >= plot.left && x <= plot.right)
            columns.push_back(x);
    }
    return columns;
}

std::vector<TimeLabel> TrafficTimeLabels(const ChartRect& plot, const TimeFields& now) {
    std::vector<TimeLabel> labels;
    const double xm = TrafficMinuteLineX(plot, now.second);
    const int step = plot.Width() / TRAFFIC_GRAPH_COLUMNS;
    int minuteOfDay = now.hour * 60 + now.minute;
    for (int i = 0; i <= TRAFFIC_GRAPH_COLUMNS; ++i, --minuteOfDay) {
        const int x = static_cast<int>(xm) - i * step;
        if (x < plot.left)
            break;
        const int wrapped = (minuteOfDay % 1440 + 1440) % 1440;
        labels.push_back({x, Clock(wrapped / 60, wrapped % 60, 0)});
    }
    return labels;
}

std::vector<AxisLabel> AxisLabelsFor(int top, int bottom, int fullScale, int minimum,
                                     int divisions) {
    std::vector<AxisLabel> labels;
    if (divisions <= 0)
        return labels;
    const int step = (fullScale - minimum) / divisions;
    const int pixels = (bottom - top) / divisions;
    for (int i = 0; i <= divisions; ++i)
        labels.push_back({bottom - i * pixels, std::to_string(i * step)});
    return labels;
}

ChartRect SliderKnob(const ChartRect& strip, int position) {
    const int w = strip.Width();
    const int centre = strip.bottom - strip.Height() * position / 100;
    ChartRect knob{strip.left, centre - w / 4, strip.right, centre + w / 4};
    if (knob.top < strip.top) {
        knob.bottom += strip.top - knob.top;
        knob.top = strip.top;
    } else if (knob.bottom > strip.bottom) {
        knob.top -= knob.bottom - strip.bottom;
        knob.bottom = strip.bottom;
    }
    return knob;
}

}  // namespace core::charts
