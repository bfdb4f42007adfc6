#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/charts/graph_layout.h"

// What the capture panel's status lamp, clock and level meters show, apart from the painting.
// Colours are 0x00BBGGRR.
namespace core::capture_panel {

constexpr uint32_t COLOUR_LIT = 0x00FF00;
constexpr uint32_t COLOUR_OFF = 0x3C3C3C;
constexpr uint32_t COLOUR_RED = 0x0000FF;
constexpr uint32_t COLOUR_YELLOW = 0x00FFFF;
constexpr uint32_t COLOUR_BLUE = 0xFF0000;
constexpr uint32_t COLOUR_WHITE = 0xFFFFFF;
constexpr uint32_t COLOUR_BLACK = 0x000000;

// --- Status lamp ---------------------------------------------------------------------------

enum LampIndicator : int {
    LAMP_FILTER = 0,
    LAMP_START_TRIGGER,
    LAMP_STOP_TRIGGER,
    LAMP_HD_CAPTURE
};
constexpr int LAMP_INDICATORS = 4;

// Repaint bits: the state item, the four indicators, the background.
constexpr uint32_t LAMP_REPAINT_STATE = 1u << 0;
constexpr uint32_t LAMP_REPAINT_BACKGROUND = 1u << 31;
constexpr uint32_t LAMP_REPAINT_ALL = 0xFFFFFFFFu;
constexpr uint32_t LampRepaintIndicator(LampIndicator which) {
    return 1u << (1 + static_cast<int>(which));
}

struct LampItem {
    const char* text;
    uint32_t textColour;
    uint32_t lampColour;
};

// The state item: "Capture on", "Waiting trigger", "Post-trigger..." (blinking) or "Capture off".
LampItem StateLampItem(int captureState, int blinkPhase);
LampItem IndicatorLampItem(LampIndicator which, bool lit);

struct StatusLampModel {
    int captureState = 0;
    bool lit[LAMP_INDICATORS] = {};
    int blinkPhase = 0;
    uint32_t repaint = LAMP_REPAINT_ALL;

    void SetState(int state);
    void SetIndicator(LampIndicator which, bool on);
    // The one-second step: only while waiting or in post-trigger the state item blinks.
    void BlinkStep();
};

// --- Clock ---------------------------------------------------------------------------------

struct ClockRow {
    const char* label;
    uint32_t colour;
    std::string date;     // "%0.2u/%0.2u/%u" or "00/00/0000"
    std::string weekday;  // "(sun)" ... or "(---)"
    uint32_t weekdayColour;
    std::string time;  // "%0.2u : %0.2u : %0.2u" or "00 : 00 : 00"
};

struct ClockTexts {
    ClockRow current;
    ClockRow start;
    const char* elapsedLabel;
    uint32_t elapsedColour;
    std::string elapsed;  // "%0.2u / %0.2u : %0.2u : %0.2u" or "0 / 00 : 00 : 00"
};

// A time row of `when` (seconds since 1970, shown in local time), or its placeholders.
ClockRow ClockTimeRow(const char* label, std::optional<int64_t> when, uint32_t colour);
ClockTexts ClockPanelTexts(bool running, int64_t startTime, int64_t now);

// --- Level meter ---------------------------------------------------------------------------

constexpr int METER_SEGMENT_PITCH = 4;  // 3 pixels lit, 1 gap
constexpr uint32_t METER_FIRST_FULL_SCALE = 1000;
constexpr int METER_FIRST_POSITION = 10;

// v x 100 / full scale; above 100 every segment is lit.
uint32_t MeterFillPercent(uint32_t value, uint32_t fullScale);
int MeterSegmentCount(int barHeight);
// Colour of segment i of n (0 at the bottom) at the fill percentage: green, yellow, red or unlit.
uint32_t MeterSegmentColour(int i, int n, uint32_t percent);

constexpr int METER_SLIDER_GAP = 4;  // between the bar and the slider's strip

struct MeterLayout {
    charts::ChartRect bar;
    charts::ChartRect valueBox;
    charts::ChartRect slider;
    charts::ChartRect labels;  // top and bottom of the bar
};
// Where the parts of a level meter lie in its client rectangle; `lineHeight` of its font.
MeterLayout LayoutMeter(const charts::ChartRect& client, int lineHeight);

}  // namespace core::capture_panel
