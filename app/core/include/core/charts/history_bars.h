#pragma once

#include <cstdint>

#include "core/charts/graph_layout.h"
#include "core/engine/traffic_history.h"

// The bars of the history graph: which seconds of a day they show and where they are hit.
namespace core::charts {

enum HistoryUnit : int { HISTORY_HOUR = 0, HISTORY_MINUTE = 1, HISTORY_SECOND = 2 };
enum HistoryMode : int { HISTORY_PACKETS = 0, HISTORY_KBYTES = 1 };

constexpr uint32_t HISTORY_PACKETS_COLOUR = 0xFFC400;
constexpr uint32_t HISTORY_KBYTES_COLOUR = 0x00FF00;
constexpr int HISTORY_MAX_BARS = 60;

struct HistoryViewState {
    int unit = HISTORY_HOUR;
    int mode = HISTORY_PACKETS;
    int startHour = 0;
    int startMinute = 0;
    int startSecond = 0;
};

struct HistoryBars {
    int count = 0;
    uint32_t values[HISTORY_MAX_BARS] = {};
    uint32_t colour = HISTORY_PACKETS_COLOUR;
};

// Second of the day of bar i (its first second for minute bars), or -1 past 23:59:59.
int BarSecondOfDay(const HistoryViewState& state, int i);
HistoryBars FillBars(const HistoryViewState& state, const CTrafficHistory& store);

// The filled part of bar i: from its value top to the plot's bottom - 2.
struct BarArea {
    double left, right;
    int top, bottom;
};
BarArea BarAreaOf(const ChartRect& plot, int count, int i, uint32_t value, uint32_t fullScale);
// The first bar whose filled part holds the point, else -1; a bar of 0 is never hit.
int HitTest(const ChartRect& plot, const HistoryBars& bars, uint32_t fullScale, ChartPoint at);

}  // namespace core::charts
