#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/capture_panel/panel_controls.h"
#include "core/charts/graph_scales.h"
#include "core/number_text.h"

namespace {

using namespace core::capture_panel;
using core::charts::ScaleAtPosition;

TEST(LevelMeter, SegmentColoursByFill) {
    struct Case {
        int segments, index;
        uint32_t percent, colour;
    };
    const Case cases[] = {
        {25, 0, 100, COLOUR_LIT},     {25, 17, 100, COLOUR_LIT},  {25, 18, 100, COLOUR_YELLOW},
        {25, 21, 100, COLOUR_YELLOW}, {25, 22, 100, COLOUR_RED},  {25, 24, 100, COLOUR_RED},
        {25, 11, 50, COLOUR_LIT},     {25, 12, 50, COLOUR_OFF},   {25, 0, 0, COLOUR_OFF},
        {25, 24, 101, COLOUR_RED},    {25, 24, 5000, COLOUR_RED}, {25, 24, 99, COLOUR_OFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeterSegmentColour(c.index, c.segments, c.percent), c.colour)
            << c.index << " of " << c.segments << " at " << c.percent << "%";
}

TEST(LevelMeter, FillCountAndValueAboveFullScale) {
    EXPECT_EQ(MeterSegmentCount(96), 25);
    EXPECT_EQ(MeterFillPercent(999, 1000), 99u);
    EXPECT_EQ(MeterFillPercent(0xFFFFFFFFu, 100), 4294967295ull * 100 / 100);
    EXPECT_GT(MeterFillPercent(1010, 1000), 100u);
    EXPECT_EQ(core::CommaText(1234567), "1,234,567");
    EXPECT_EQ(core::CommaText(999), "999");
}

TEST(LevelMeter, LayoutOfBarValueBoxSliderAndLabels) {
    const MeterLayout m = LayoutMeter({0, 0, 140, 150}, 16);
    EXPECT_EQ(m.bar.left, 60);
    EXPECT_EQ(m.bar.right, 114);
    EXPECT_EQ(m.bar.top, 16);
    EXPECT_EQ(m.bar.bottom, 114);
    EXPECT_EQ(MeterSegmentCount(m.bar.Height()), 25);
    EXPECT_EQ(m.valueBox.top, 124);
    EXPECT_EQ(m.valueBox.Height(), 24);
    EXPECT_EQ(m.slider.left, 118);
    EXPECT_EQ(m.slider.Width(), 10);
    EXPECT_EQ(m.labels.left, -3);
    EXPECT_EQ(m.labels.right, 50);
    EXPECT_EQ(m.labels.bottom, m.bar.bottom);
}

TEST(GraphScales, SliderPositionsPickTheTableRow) {
    struct Case {
        int p;
        uint32_t fullScale;
        int divisions;
    };
    const Case cases[] = {{0, 100, 5},   {1, 100, 5},    {2, 500, 5},   {4, 500, 5},
                          {5, 1000, 5},  {19, 1000, 5},  {20, 2000, 4}, {40, 3000, 6},
                          {50, 4000, 4}, {60, 5000, 5},  {79, 6000, 6}, {80, 8000, 4},
                          {94, 8000, 4}, {95, 10000, 5}, {99, 10000, 5}};
    for (const Case& c : cases) {
        auto scale = ScaleAtPosition(c.p);
        ASSERT_TRUE(scale) << c.p;
        EXPECT_EQ(scale->fullScale, c.fullScale) << c.p;
        EXPECT_EQ(scale->divisions, c.divisions) << c.p;
    }
    EXPECT_FALSE(ScaleAtPosition(100));
    EXPECT_EQ(core::charts::SliderPositionAt(0, 0, 200), 100);
    EXPECT_EQ(core::charts::SliderPositionAt(1, 0, 200), 99);
    EXPECT_EQ(core::charts::SliderPositionAt(200, 0, 200), 0);
    EXPECT_FALSE(core::charts::SliderPositionAt(201, 0, 200));
}

TEST(StatusLamp, WaitingBlinksYellowAndDarkGreyEachStep) {
    StatusLampModel lamp;
    lamp.SetState(2);
    uint32_t seen[4];
    for (uint32_t& colour : seen) {
        colour = StateLampItem(lamp.captureState, lamp.blinkPhase).lampColour;
        lamp.BlinkStep();
    }
    EXPECT_EQ(seen[0], COLOUR_YELLOW);
    EXPECT_EQ(seen[1], COLOUR_OFF);
    EXPECT_EQ(seen[2], COLOUR_YELLOW);
    EXPECT_EQ(seen[3], COLOUR_OFF);

    lamp.SetState(1);
    lamp.repaint = 0;
    lamp.BlinkStep();
    EXPECT_EQ(lamp.repaint, 0u);
    EXPECT_STREQ(StateLampItem(1, 0).text, "Capture on");
    EXPECT_STREQ(StateLampItem(3, 0).text, "Post-trigger...");
    EXPECT_EQ(StateLampItem(0, 1).lampColour, COLOUR_RED);
    EXPECT_EQ(IndicatorLampItem(LAMP_FILTER, false).textColour, COLOUR_OFF);
    EXPECT_EQ(IndicatorLampItem(LAMP_HD_CAPTURE, true).lampColour, COLOUR_LIT);
}

// Noon UTC keeps the local date in every time zone up to twelve hours away.
int64_t NoonUtc(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    return static_cast<int64_t>(timegm(&t));
}

TEST(ClockPanel, RowsWeekdayColoursAndElapsedTime) {
    const ClockTexts idle = ClockPanelTexts(false, 0, NoonUtc(2026, 1, 4));
    EXPECT_EQ(idle.current.weekday, "(sun)");
    EXPECT_EQ(idle.current.weekdayColour, COLOUR_RED);
    EXPECT_EQ(idle.start.date, "00/00/0000");
    EXPECT_EQ(idle.start.weekday, "(---)");
    EXPECT_EQ(idle.start.time, "00 : 00 : 00");
    EXPECT_EQ(idle.start.colour, COLOUR_OFF);
    EXPECT_EQ(idle.elapsed, "0 / 00 : 00 : 00");

    const int64_t saturday = NoonUtc(2026, 1, 3);
    const ClockTexts running = ClockPanelTexts(true, saturday, saturday + 2 * 86400 + 3723);
    EXPECT_EQ(running.start.date, "01/03/2026");
    EXPECT_EQ(running.start.weekday, "(sat)");
    EXPECT_EQ(running.start.weekdayColour, COLOUR_BLUE);
    EXPECT_EQ(running.current.weekdayColour, COLOUR_WHITE);
    EXPECT_EQ(running.elapsed, "02 / 01 : 02 : 03");
    EXPECT_EQ(running.elapsedColour, COLOUR_WHITE);
}

}  // namespace
