#include <mutex>

#include "core/capture_panel/capture_panel.h"

namespace core::capture_panel {

struct CapturePanel::TriggerKind {
    EventRecordId record;
    TriggerFlag flag;
    const char* caption;
};

namespace {

constexpr bool IsStart(TriggerFlag flag) {
    return flag == TriggerFlag::Start;
}

}  // namespace

void CapturePanel::SetTrigger(const TriggerKind& kind) {
    EventInfo copy = engine_.CopyEventInfo(kind.record);
    if (dialogs_.EditEventInfo(kind.caption, &copy) != 1)
        return;
    const bool start = IsStart(kind.flag);
    const bool dated = copy.timeItems.dateCondition.enabled != 0;
    bool applied = false;
    win::UINT message = WM_START_TRIGGER;
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        tw::events::SumEvtCheck(&copy, &engine_.Stats());
        engine_.ReplaceEventInfo(kind.record, copy);
        const int captureState = engine_.CaptureState();
        if (start && (captureState == CAPTURE_RUNNING || captureState == CAPTURE_POST_TRIGGER))
            return;
        // Packets around a trigger are kept in memory only.
        const uint32_t configured =
            start ? engine_.Settings().PreCapNum : engine_.Settings().AftCapNum;
        const int count = hdArmed_ ? 0 : static_cast<int>(configured);
        if (tw::events::EventInfoCheck(&copy) == 1 || dated) {
            engine_.SetTriggerCount(kind.flag, count);
            applied = true;
        }
        if (!start)
            message = engine_.TriggerCount(kind.flag) <= 0 ? WM_STOP_TRIGGER : WM_POST_TRIGGER;
    }
    if (!applied) {
        if (start)
            OnClearStartTrigger();
        else
            OnClearStopTrigger();
        return;
    }
    // A date no longer set must not fire later.
    if (dated)
        engine_.StartTimeTrigger(kind.flag, copy.timeItems.dateCondition, message);
    else
        engine_.StopTimeTrigger(kind.flag);
    SetTriggerFlag(kind.flag, true);
}

void CapturePanel::OnSetStartTrigger() {
    SetTrigger({START_TRIGGER, TriggerFlag::Start, "Start Trigger Settings"});
}

void CapturePanel::OnSetStopTrigger() {
    SetTrigger({STOP_TRIGGER, TriggerFlag::Stop, "Stop Trigger Settings"});
}

void CapturePanel::ClearTrigger(TriggerFlag flag) {
    const bool start = IsStart(flag);
    engine_.StopTimeTrigger(flag);
    engine_.ClearEventInfo(start ? START_TRIGGER : STOP_TRIGGER);
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        engine_.SetTriggerCount(flag, 0);
    }
    SetTriggerFlag(flag, false);
}

void CapturePanel::OnClearStartTrigger() {
    ClearTrigger(TriggerFlag::Start);
    if (state_ == PANEL_WAITING)
        BeginCapture();
}

void CapturePanel::OnClearStopTrigger() {
    ClearTrigger(TriggerFlag::Stop);
}

void CapturePanel::OnStartTriggerMessage() {
    engine_.StopTimeTrigger(TriggerFlag::Start);
    engine_.ClearEventInfo(START_TRIGGER);
    SetTriggerFlag(TriggerFlag::Start, false);
    if (state_ == PANEL_WAITING)
        BeginCapture();
}

void CapturePanel::OnStopTriggerMessage() {
    engine_.StopTimeTrigger(TriggerFlag::Stop);
    engine_.ClearEventInfo(STOP_TRIGGER);
    const bool wasSet = stopTriggerSet_;
    SetTriggerFlag(TriggerFlag::Stop, false);
    // A stop date reached while idle has nothing to stop and must not disarm HD capture.
    if (wasSet && state_ != PANEL_IDLE) {
        StopCapture();
        HandOverCapture();
    }
}

void CapturePanel::OnPostTriggerMessage() {
    bool counting = false;
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        // A stop date reached while no capture runs must not start one.
        counting = engine_.CaptureState() == CAPTURE_RUNNING;
        if (counting)
            engine_.SetCaptureState(CAPTURE_POST_TRIGGER);
        else
            engine_.ClearStopTriggered();
    }
    if (counting)
        display_.lamp.SetState(CAPTURE_POST_TRIGGER);
}

void CapturePanel::SetTriggerFlag(TriggerFlag flag, bool on) {
    const bool start = IsStart(flag);
    (start ? startTriggerSet_ : stopTriggerSet_) = on;
    display_.lamp.SetIndicator(start ? LAMP_START_TRIGGER : LAMP_STOP_TRIGGER, on);
}

}  // namespace core::capture_panel
