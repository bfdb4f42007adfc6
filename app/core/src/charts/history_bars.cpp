#include "core/charts/history_bars.h"

#include <algorithm>

#include "netutil/numbers.h"

namespace core::charts {

int BarSecondOfDay(const HistoryViewState& state, int i) {
    int second = 0;
    switch (state.unit) {
        case HISTORY_HOUR:
            second = i * 3600;
            break;
        case HISTORY_MINUTE:
            second = state.startHour * 3600 + (state.startMinute + i) * 60;
            break;
        default:
            second = state.startHour * 3600 + state.startMinute * 60 + state.startSecond + i;
            break;
    }
    return second >= 0 && second < static_cast<int>(HISTORY_SECONDS) ? second : -1;
}

HistoryBars FillBars(const HistoryViewState& state, const CTrafficHistory& store) {
    HistoryBars bars;
    const bool kbytes = state.mode == HISTORY_KBYTES;
    bars.colour = kbytes ? HISTORY_KBYTES_COLOUR : HISTORY_PACKETS_COLOUR;
    bars.count = state.unit == HISTORY_HOUR ? 24 : HISTORY_MAX_BARS;
    for (int i = 0; i < bars.count; ++i) {
        // A bar past the day's last second has nothing to show.
        const int t = BarSecondOfDay(state, i);
        if (t < 0)
            continue;
        const int h = t / 3600, m = t / 60 % 60, s = t % 60;
        uint32_t value = 0;
        switch (state.unit) {
            case HISTORY_HOUR:
                value = kbytes ? ByteToKbyte(store.GetHourAvgBytes(h)) : store.GetHourAvgPackets(h);
                break;
            case HISTORY_MINUTE:
                value = kbytes ? ByteToKbyte(store.GetMinuteAvgBytes(h, m))
                               : store.GetMinuteAvgPackets(h, m);
                break;
            default:
                value = kbytes ? ByteToKbyte(store.GetSecondBytes(h, m, s))
                               : store.GetSecondPackets(h, m, s);
                break;
        }
        bars.values[i] = value;
    }
    return bars;
}

BarArea BarAreaOf(const ChartRect& plot, int count, int i, uint32_t value, uint32_t fullScale) {
    const double width = count > 0 ? (plot.Width() - 4) / static_cast<double>(count) : 0;
    const double left = plot.left + 2 + i * width;
    const int inner = plot.Height() - 4;
    const uint64_t scale = std::max<uint32_t>(fullScale, 1);
    const uint64_t shown = std::min<uint64_t>(value, scale);
    const int top = plot.top + 2 + static_cast<int>(inner * (scale - shown) / scale);
    return {left, left + width, top, plot.bottom - 2};
}

int HitTest(const ChartRect& plot, const HistoryBars& bars, uint32_t fullScale, ChartPoint at) {
    for (int i = 0; i < bars.count; ++i) {
        const BarArea area = BarAreaOf(plot, bars.count, i, bars.values[i], fullScale);
        if (at.x >= area.left && at.x < area.right && at.y >= area.top && at.y < area.bottom)
            return i;
    }
    return -1;
}

}  // namespace core::charts
