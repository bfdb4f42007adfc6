#include "core/capture_panel/capture_panel.h"

#include <filesystem>
#include <mutex>

#include "core/number_text.h"
#include "msgbox/msgbox.h"
#include "netutil/numbers.h"
#include "win/path.h"
#include "win/time.h"

namespace core::capture_panel {

CapturePanel::CapturePanel(CaptureEngine& engine, PanelHost& host, PanelDialogs& dialogs,
                           win::HWND view)
    : engine_(engine),
      host_(host),
      dialogs_(dialogs),
      view_(view),
      filter_(std::make_unique<FilterSettings>()) {
    ResetFilter(filter_.get());
    engine_.ClearEventInfo(START_TRIGGER);
    engine_.ClearEventInfo(STOP_TRIGGER);
    engine_.SetCaptureView(view_);
    display_.startEnabled = !DirectDecoding();
}

CapturePanel::~CapturePanel() {
    OnCancelCapture();
    ClearPanelFilter();
    engine_.StopTimeTrigger(TriggerFlag::Start);
    engine_.StopTimeTrigger(TriggerFlag::Stop);
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        engine_.HdWriter().SetHdCapture(false);
    }
    engine_.ReleaseCaptureView(view_);
}

bool CapturePanel::OnCommand(uint32_t id) {
    struct Route {
        uint32_t id;
        void (CapturePanel::*handler)();
    };
    static constexpr Route kRoutes[] = {
        {IDC_START_CAPTURE, &CapturePanel::OnStartStop},
        {IDC_CANCEL_CAPTURE, &CapturePanel::OnCancelCapture},
        {ID_SET_FILTER, &CapturePanel::OnSetFilter},
        {ID_CLEAR_FILTER, &CapturePanel::ClearPanelFilter},
        {ID_OPEN_FILTER, &CapturePanel::OnOpenFilter},
        {ID_SAVE_FILTER, &CapturePanel::OnSaveFilter},
        {ID_SET_START_TRIGGER, &CapturePanel::OnSetStartTrigger},
        {ID_CLEAR_START_TRIGGER, &CapturePanel::OnClearStartTrigger},
        {ID_SET_STOP_TRIGGER, &CapturePanel::OnSetStopTrigger},
        {ID_CLEAR_STOP_TRIGGER, &CapturePanel::OnClearStopTrigger},
        {ID_HD_CAPTURE, &CapturePanel::OnHdCapture},
    };
    for (const Route& route : kRoutes) {
        if (route.id == id) {
            (this->*route.handler)();
            return true;
        }
    }
    return false;
}

bool CapturePanel::OnMessage(win::UINT message, MessageWParam wParam, MessageLParam) {
    switch (message) {
        case WM_START_TRIGGER:
            OnStartTriggerMessage();
            return true;
        case WM_STOP_TRIGGER:
            OnStopTriggerMessage();
            return true;
        case WM_POST_TRIGGER:
            OnPostTriggerMessage();
            return true;
        case WM_COMMAND:
            if (wParam != IDC_START_CAPTURE)
                return false;
            OnDiskLow();
            return true;
        default:
            return false;
    }
}

void CapturePanel::OnStartStop() {
    switch (state_) {
        case PANEL_CAPTURING:
            StopCapture();
            HandOverCapture();
            OnClearStopTrigger();
            {
                win::CriticalSectionLock lock(engine_.GlobalLock());
                engine_.HdWriter().SetHdCapture(false);
            }
            break;
        case PANEL_WAITING:
            OnCancelCapture();
            break;
        default:
            if (PrepareCapture() != 1)
                break;
            if (startTriggerSet_) {
                state_ = PANEL_WAITING;
                display_.lamp.SetState(CAPTURE_WAIT_TRIGGER);
                display_.startText = "Stop Capture";
                win::CriticalSectionLock lock(engine_.GlobalLock());
                engine_.SetCaptureState(CAPTURE_WAIT_TRIGGER);
                engine_.ClearStartTriggered();
                engine_.ClearStopTriggered();
            } else {
                BeginCapture();
            }
            break;
    }
    display_.lamp.repaint |= LAMP_REPAINT_STATE;
}

void CapturePanel::OnDiskLow() {
    // Posted while a capture ran; the user may have stopped it since.
    if (state_ == PANEL_IDLE)
        return;
    OnStartStop();
}

int CapturePanel::PrepareCapture() {
    // Its lamp would be lit over a capture that receives nothing.
    if (engine_.AdapterUnusable()) {
        FaitalError(10);
        return 0;
    }
    if (hdArmed_) {
        uint32_t sliceBytes = 0, cyclic = 0;
        {
            win::CriticalSectionLock lock(engine_.GlobalLock());
            sliceBytes = engine_.Settings().HdSliceNum;
            cyclic = engine_.Settings().HdCyclic;
        }
        if (engine_.HdWriter().CreateHdCaptureFile(sliceBytes, cyclic) == 0)
            return 0;
        // The file's start could not be written: this capture goes to memory, as the lamp says.
        if (!engine_.HdWriter().IsHdCapture())
            SetHdArmed(false);
    } else {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        engine_.HdWriter().SetHdCapture(false);
    }
    engine_.ClearCaptureBuffers();
    return 1;
}

void CapturePanel::SetCaptureState(int state) {
    win::CriticalSectionLock lock(engine_.GlobalLock());
    engine_.SetCaptureState(state);
    if (state == CAPTURE_RUNNING)
        engine_.ClearStopTriggered();
    else
        engine_.HdWriter().SetHdCapture(false);
}

void CapturePanel::BeginCapture() {
    state_ = PANEL_CAPTURING;
    display_.startTime = win::CurrentTime();
    display_.clockRunning = true;
    display_.lamp.SetState(CAPTURE_RUNNING);
    SetCaptureState(CAPTURE_RUNNING);
    display_.cancelEnabled = true;
    display_.startText = "Stop Capture";
}

void CapturePanel::StopCapture() {
    state_ = PANEL_IDLE;
    display_.clockRunning = false;
    display_.lamp.SetState(CAPTURE_IDLE);
    SetCaptureState(CAPTURE_IDLE);
    display_.cancelEnabled = false;
    display_.startText = "Start Capture";
    ResetCounts();
    engine_.ZeroSinceStartCounts();
    // Also a file whose capture was disarmed on the way: it gets its end record.
    if (hdArmed_ || engine_.HdWriter().IsHdFileOpen())
        engine_.HdWriter().EndHdCaptureFile();
}

bool CapturePanel::CapturedToFile() const {
    // No names after the header failed: that capture went to memory.
    return !engine_.HdWriter().HdFileNames().empty();
}

void CapturePanel::HandOverCapture() {
    const bool toFile = CapturedToFile();
    if (hdArmed_) {
        if (engine_.DiskLow())
            WarningMessage(1003);
        SetHdArmed(false);
    }
    if (toFile) {
        const std::string path = engine_.HdWriter().TakeFirstHdFileName();
        std::error_code error;
        const auto size = std::filesystem::file_size(win::NativePath(path), error);
        if (!error && size > HD_EMPTY_FILE_BYTES) {
            engine_.SetNewDocMode(NEW_DOC_HD_FILE);
            host_.SendToMainFrame(ID_FILE_NEW);
        }
        return;
    }
    if (!engine_.HasCapturedPackets())
        return;
    engine_.SetNewDocMode(NEW_DOC_CAPTURE_BUFFER);
    host_.SendToMainFrame(ID_FILE_NEW);
}

void CapturePanel::OnCancelCapture() {
    if (state_ == PANEL_IDLE)
        return;
    StopCapture();
    if (CapturedToFile())
        engine_.HdWriter().DeleteHdCaptureFiles();
    // Packets kept in memory after an HD start fell back to it, or after a failed write.
    engine_.ClearCaptureBuffers();
    SetHdArmed(false);
    display_.lamp.repaint |= LAMP_REPAINT_STATE;
}

void CapturePanel::ResetCounts() {
    for (std::string& text : display_.counts)
        text = "0";
    for (uint32_t& value : display_.meters)
        value = 0;
}

void CapturePanel::RefreshCounts() {
    const TrafficRates rates = engine_.ReadRates();
    display_.counts[RECEIVED_PACKETS] = CommaText(rates.receivedPacketsSinceStart);
    display_.counts[CAPTURED_PACKETS] = CommaText(rates.capturedPacketsSinceStart);
    display_.counts[RECEIVED_KBYTES] = CommaText(ByteToKbyteL(rates.receivedBytesSinceStart));
    display_.counts[CAPTURED_KBYTES] = CommaText(ByteToKbyteL(rates.capturedBytesSinceStart));
    display_.meters[RECEIVED_PACKETS] = rates.receivedPacketsPerSec;
    display_.meters[CAPTURED_PACKETS] = rates.capturedPacketsPerSec;
    display_.meters[RECEIVED_KBYTES] = ByteToKbyte(rates.receivedBytesPerSec);
    display_.meters[CAPTURED_KBYTES] = ByteToKbyte(rates.capturedBytesPerSec);
}

void CapturePanel::OnTimer() {
    // The adapter under the capture cannot receive any more (the main frame says why): the
    // capture ends as Stop ends it.
    if (state_ != PANEL_IDLE && engine_.AdapterUnusable())
        OnStartStop();
    display_.lamp.BlinkStep();
    if (engine_.CaptureState() != CAPTURE_RUNNING || DirectDecoding())
        return;
    RefreshCounts();
}

void CapturePanel::SetHdArmed(bool on) {
    hdArmed_ = on;
    display_.lamp.SetIndicator(LAMP_HD_CAPTURE, on);
}

}  // namespace core::capture_panel
