#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/traffic_history.h"
#include "netutil/time_fields.h"

// Where the parts of the traffic and history graphs lie, and where their samples are drawn.
namespace core::charts {

struct ChartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct ChartPoint {
    int x = 0, y = 0;
};

enum class GraphKind { Traffic, History };

constexpr int TRAFFIC_GRAPH_COLUMNS = 7;  // one minute each
constexpr int SLIDER_STRIP_WIDTH = 10;

struct GraphLayout {
    ChartRect plot;
    ChartRect labels;  // the axis labels' rectangle: top and bottom of the plot
    ChartRect slider;
    ChartRect timeAxis;
};

// The layout of a graph in its client rectangle; `divisions` rounds the traffic plot's height.
GraphLayout LayoutGraph(GraphKind kind, const ChartRect& client, int divisions);

// --- Traffic graph ---------------------------------------------------------------------------

// The ring index drawn k-th from the left: the oldest sample first.
uint32_t TrafficRingIndex(uint32_t ringPos, int k);
// Where a sample (already in kilobytes in kilobyte mode) is drawn; values above the full scale
// sit at the plot's top.
ChartPoint TrafficSamplePoint(const ChartRect& plot, int k, uint32_t value, double fullScale);
// The 420 points of the line over a ring of HISTORY_RING_SIZE samples.
std::vector<ChartPoint> TrafficLinePoints(const ChartRect& plot, const uint32_t* ring,
                                          uint32_t ringPos, double fullScale, bool kilobytes);
// x of the newest whole-minute line at the current seconds.
double TrafficMinuteLineX(const ChartRect& plot, int seconds);

struct TimeLabel {
    int x;
    std::string text;  // "%0.2u:%0.2u:%0.2u"
};
// The minute lines inside the plot, newest first.
std::vector<int> TrafficGridColumns(const ChartRect& plot, int seconds);
// The minute labels under the plot, newest first, while they are not left of the plot.
std::vector<TimeLabel> TrafficTimeLabels(const ChartRect& plot, const TimeFields& now);

// --- Axis labels ---------------------------------------------------------------------------

struct AxisLabel {
    int y;
    std::string text;  // "%d"
};
std::vector<AxisLabel> AxisLabelsFor(int top, int bottom, int fullScale, int minimum,
                                     int divisions);

// --- Slider --------------------------------------------------------------------------------

// The knob of a slider at position p: as wide as the strip, half the strip's width high.
ChartRect SliderKnob(const ChartRect& strip, int position);

}  // namespace core::charts
