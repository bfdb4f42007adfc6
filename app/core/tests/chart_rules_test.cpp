#include <gtest/gtest.h>

#include <cstring>

#include "core/charts/graph_layout.h"
#include "core/charts/graph_scales.h"
#include "core/charts/history_bars.h"
#include "core/charts/pie_chart.h"
#include "core/charts/traffic_info.h"

namespace {

using namespace core::charts;

const ChartRect kClient{0, 0, 600, 200};

TEST(TrafficGraph, LayoutKeepsWholeColumnsAndDivisions) {
    const GraphLayout layout = LayoutGraph(GraphKind::Traffic, kClient, 6);
    EXPECT_EQ(layout.plot.Width() % TRAFFIC_GRAPH_COLUMNS, 0);
    EXPECT_EQ(layout.plot.Height() % 6, 0);
    // 600 x 200: mx 6, inner width 588, area left 12, plot left 12 + 36, y0 8 + 20.
    EXPECT_EQ(layout.plot.left, 48);
    EXPECT_EQ(layout.plot.top, 28);
    EXPECT_EQ(layout.slider.left, layout.plot.right + 5);
    EXPECT_EQ(layout.slider.Width(), SLIDER_STRIP_WIDTH);
    EXPECT_EQ(layout.labels.right, layout.plot.left - 5);

    EXPECT_EQ(layout.plot.bottom, 166);
    EXPECT_EQ(layout.timeAxis.top, 172);
    EXPECT_EQ(layout.timeAxis.bottom, 188);
    // The history plot gives half the lift to its time axis.
    const GraphLayout history = LayoutGraph(GraphKind::History, kClient, 4);
    EXPECT_EQ(history.plot.bottom, 169);
    EXPECT_EQ(history.timeAxis.top, 175);
}

TEST(TrafficGraph, RingIsDrawnOldestFirstAndClippedAtTheTop) {
    const ChartRect plot{10, 10, 434, 110};
    uint32_t ring[core::HISTORY_RING_SIZE] = {};
    ring[5] = 500;
    ring[4] = 5000;
    const auto points = TrafficLinePoints(plot, ring, 5, 1000.0, false);
    ASSERT_EQ(points.size(), core::HISTORY_RING_SIZE);
    EXPECT_EQ(TrafficRingIndex(5, 0), 5u);
    EXPECT_EQ(TrafficRingIndex(5, 419), 4u);
    EXPECT_EQ(points.front().x, plot.left + 2);
    EXPECT_EQ(points.front().y, plot.top + 2 + 48);  // half of the inner 96 pixels
    EXPECT_EQ(points.back().y, plot.top + 2);        // above the full scale: the top
    EXPECT_EQ(points[1].y, plot.bottom - 2);
    // Kilobyte mode converts first: 1,537 bytes are 2 KB.
    ring[5] = 1537;
    EXPECT_EQ(TrafficLinePoints(plot, ring, 5, 4.0, true).front().y, plot.top + 2 + 48);
}

TEST(TrafficGraph, MinuteLinesAndLabelsGoBackFromTheNewestMinute) {
    const ChartRect plot{0, 0, 700, 100};
    const TimeFields now{2026, 1, 1, 0, 1, 30};
    const auto columns = TrafficGridColumns(plot, 30);
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[0], 650);
    const auto labels = TrafficTimeLabels(plot, now);
    ASSERT_EQ(labels.size(), 7u);  // the eighth would lie left of the plot
    EXPECT_EQ(labels[0].text, "00:01:00");
    EXPECT_EQ(labels[2].text, "23:59:00");
}

TEST(ChartParts, AxisLabelsAndSliderKnob) {
    const auto labels = AxisLabelsFor(0, 100, 1000, 0, 5);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].y, 100);
    EXPECT_EQ(labels[5].text, "1000");
    const ChartRect strip{0, 0, 10, 100};
    EXPECT_EQ(SliderKnob(strip, 100).top, 0);  // moved down into the strip
    EXPECT_EQ(SliderKnob(strip, 0).bottom, 100);
    EXPECT_EQ(SliderKnob(strip, 50).top, 48);
}

core::CTrafficHistory& DayWithOneBusySecond() {
    static core::CTrafficHistory store;
    store.ClearDay();
    store.packets[10 * 3600 + 34 * 60 + 7] = 90;
    return store;
}

TEST(HistoryGraph, BarsPastTheDayAreEmptyAndNeverHit) {
    core::CTrafficHistory& store = DayWithOneBusySecond();
    store.packets[core::HISTORY_SECONDS - 1] = 7;
    HistoryViewState state{HISTORY_SECOND, HISTORY_PACKETS, 23, 59, 30};
    const HistoryBars late = FillBars(state, store);
    EXPECT_EQ(late.count, 60);
    EXPECT_EQ(late.values[29], 7u);
    for (int i = 30; i < 60; ++i)
        EXPECT_EQ(late.values[i], 0u) << i;
    EXPECT_EQ(BarSecondOfDay(state, 30), -1);

    state = {HISTORY_SECOND, HISTORY_KBYTES, 10, 34, 0};
    EXPECT_EQ(FillBars(state, store).colour, HISTORY_KBYTES_COLOUR);
    state.mode = HISTORY_PACKETS;
    const HistoryBars bars = FillBars(state, store);
    EXPECT_EQ(bars.values[7], 90u);

    const ChartRect plot{0, 0, 604, 104};  // bars 10 pixels wide, 100 high
    EXPECT_EQ(HitTest(plot, bars, 100, {2 + 7 * 10 + 5, 100}), 7);
    EXPECT_EQ(HitTest(plot, bars, 100, {2 + 7 * 10 + 5, 5}), -1);    // above the value
    EXPECT_EQ(HitTest(plot, bars, 100, {2 + 6 * 10 + 5, 101}), -1);  // a bar of 0
    const BarArea full = BarAreaOf(plot, 60, 0, 5000, 100);
    EXPECT_EQ(full.top, 2);
}

TEST(PieChart, SharesSortAndAngles) {
    const uint64_t values[] = {50, 25, 15, 10};
    const auto pie = PieShares(values);
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->shares[0], "50.00%");
    ASSERT_EQ(pie->slices.size(), 4u);
    const auto arcs = PieArcs(pie->slices);
    ASSERT_EQ(arcs.size(), 4u);
    const int spans[] = {36, 54, 90, 180};
    const uint32_t colours[] = {PieSliceColors[3], PieSliceColors[2], PieSliceColors[1],
                                PieSliceColors[0]};
    int start = 90;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arcs[i].startDegrees, start);
        EXPECT_EQ(arcs[i].spanDegrees, spans[i]);
        EXPECT_EQ(arcs[i].colour, colours[i]);
        start += spans[i];
    }
    EXPECT_EQ(start % 360, 90);

    const uint64_t zeros[] = {0, 0};
    EXPECT_FALSE(PieShares(zeros));
    EXPECT_FALSE(PieShares({}));
    const uint64_t tiny[] = {1, 999};  // 0.1 %: a row, no slice
    const auto small = PieShares(tiny);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->counts.size(), 2u);
    EXPECT_EQ(small->counts[1], "999");
    EXPECT_EQ(PieArcs(small->slices).size(), 1u);

    std::vector<PieSlice> equal{{5, 1}, {5, 2}, {1, 3}};
    ExchangeSortSlices(equal);
    EXPECT_EQ(equal[0].colour, 3u);
    EXPECT_EQ(equal[1].colour, 1u);
    // (1 - 0.8) is a shade under 0.2 in doubles: the inset of 100 is 9.
    EXPECT_EQ(PieSquare({0, 0, 200, 100}).Width(), 82);
}

TEST(TrafficInformation, TextsBeforeTheFirstSampleAndWithRates) {
    TrafficSnapshot snapshot{};
    const TimeFields now{2026, 3, 4, 5, 6, 7};
    const TimeFields start{2026, 3, 4, 0, 0, 1};
    TrafficTexts texts = MakeTrafficTexts(snapshot, now, start);
    EXPECT_EQ(texts.avgPackets, "0");
    EXPECT_EQ(texts.avgKbytes, "0");
    EXPECT_EQ(texts.maxPacketsTime, "[ 00/00/0000 00:00:00 ]");
    EXPECT_EQ(texts.now, "[ 03/04/2026 05:06:07 ]");
    EXPECT_EQ(texts.period, "[ 03/04/2026 00:00:01 - 03/04/2026 05:06:07 ]");

    snapshot.rates.receivedPacketsPerSec = 1234567;
    snapshot.rates.receivedBytesPerSec = 1537;
    snapshot.maxBytes = 1536;
    snapshot.bytesSum = 3 * 1537;
    snapshot.bytesCount = 3;
    texts = MakeTrafficTexts(snapshot, now, start);
    EXPECT_EQ(texts.currentPackets, "1,234,567");
    EXPECT_EQ(texts.currentKbytes, "2");
    EXPECT_EQ(texts.maxKbytes, "1");
    EXPECT_EQ(texts.avgKbytes, "2");
}

}  // namespace
