#include "core/capture_panel/panel_controls.h"

namespace core::capture_panel {

namespace {

constexpr const char* kIndicatorTexts[LAMP_INDICATORS] = {"Filter", "Start trigger", "Stop trigger",
                                                          "HD Capture"};

}  // namespace

LampItem StateLampItem(int captureState, int blinkPhase) {
    const uint32_t blinking = blinkPhase == 1 ? COLOUR_OFF : COLOUR_YELLOW;
    switch (captureState) {
        case 1:
            return {"Capture on", COLOUR_WHITE, COLOUR_LIT};
        case 2:
            return {"Waiting trigger", COLOUR_WHITE, blinking};
        case 3:
            return {"Post-trigger...", COLOUR_WHITE, blinking};
        default:
            return {"Capture off", COLOUR_WHITE, COLOUR_RED};
    }
}

LampItem IndicatorLampItem(LampIndicator which, bool lit) {
    if (lit)
        return {kIndicatorTexts[which], COLOUR_WHITE, COLOUR_LIT};
    return {kIndicatorTexts[which], COLOUR_OFF, COLOUR_OFF};
}

void StatusLampModel::SetState(int state) {
    captureState = state;
    repaint |= LAMP_REPAINT_STATE;
}

void StatusLampModel::SetIndicator(LampIndicator which, bool on) {
    lit[which] = on;
    repaint |= LampRepaintIndicator(which);
}

void StatusLampModel::BlinkStep() {
    if (captureState != 2 && captureState != 3)
        return;
    blinkPhase ^= 1;
    repaint |= LAMP_REPAINT_STATE;
}

}  // namespace core::capture_panel
