#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/capture_panel/panel_controls.h"
#include "core/engine/capture_engine.h"
#include "eventcore/event_info.h"
#include "netutil/filter_settings.h"

// The capture panel's rules: starting, stopping and cancelling a capture with the panel's filter,
// its start and stop triggers and HD capture. The view forwards its buttons, commands, posted
// messages and timer here and paints what Display() holds.
namespace core::capture_panel {

enum PanelState : int { PANEL_IDLE = 0, PANEL_CAPTURING = 1, PANEL_WAITING = 2 };

// Buttons, commands and the timer of the panel.
enum CapturePanelId : uint32_t {
    IDC_CANCEL_CAPTURE = 1006,
    ID_HD_CAPTURE = 32782,
    ID_SET_FILTER = 32792,
    ID_OPEN_FILTER = 32818,
    ID_SAVE_FILTER = 32819,
    ID_CLEAR_FILTER = 32822,
    ID_SET_START_TRIGGER = 32824,
    ID_CLEAR_START_TRIGGER = 32825,
    ID_SET_STOP_TRIGGER = 32832,
    ID_CLEAR_STOP_TRIGGER = 32834,
    ID_FILE_NEW = 57600,
    PANEL_TIMER_ID = 1025,
};
constexpr uint32_t PANEL_TIMER_MS = 1000;
constexpr uint64_t HD_MIN_FREE_BYTES = 0x6400000;  // 100 MiB
constexpr uint64_t HD_EMPTY_FILE_BYTES = 14;       // magic and end record only

// The main frame as the panel sees it.
class PanelHost {
  public:
    virtual ~PanelHost() = default;
    // Sends a command to the main frame (New opens a decoder window that reads m_nNewDocMode).
    virtual void SendToMainFrame(uint32_t command) = 0;
};

// The settings dialogs the commands open; each edits the record given and returns 1 on OK.
class PanelDialogs {
  public:
    virtual ~PanelDialogs() = default;
    virtual int EditEventInfo(const char* caption, EventInfo* info) = 0;      // SetEvnetDlg
    virtual int EditFilter(const char* caption, FilterSettings* filter) = 0;  // FilterDlg
};

enum PanelCount : int { RECEIVED_PACKETS = 0, CAPTURED_PACKETS, RECEIVED_KBYTES, CAPTURED_KBYTES };

// What the view shows.
struct PanelDisplay {
    std::string startText = " &Start Capture";  // 1002
    bool startEnabled = true;
    bool cancelEnabled = false;                    // 1006
    std::string counts[4] = {"0", "0", "0", "0"};  // 1113, 1114, 1115, 1116
    uint32_t meters[4] = {};  // 1015, 1016, 1017, 1018 (same order as the counts)
    StatusLampModel lamp;     // 1007
    bool clockRunning = false;
    int64_t startTime = 0;  // seconds since 1970
};

class CapturePanel {
  public:
    // `view` is the window that the engine's threads post trigger messages to.
    CapturePanel(CaptureEngine& engine, PanelHost& host, PanelDialogs& dialogs, win::HWND view);
    // Discards an unfinished capture and empties the capture filter.
    ~CapturePanel();
    CapturePanel(const CapturePanel&) = delete;
    CapturePanel& operator=(const CapturePanel&) = delete;

    int State() const { return state_; }
    bool FilterSet() const { return filterSet_; }
    bool StartTriggerSet() const { return startTriggerSet_; }
    bool StopTriggerSet() const { return stopTriggerSet_; }
    // HD Capture's check and lamp: whether the next capture goes to a file (while one runs,
    // where it goes). Chosen only between captures: a choice during one would move or end the
    // file being written.
    bool HdArmed() const { return hdArmed_; }
    bool HdCaptureAvailable() const { return state_ == PANEL_IDLE; }
    const PanelDisplay& Display() const { return display_; }
    PanelDisplay& Display() { return display_; }
    FilterSettings& Filter() { return *filter_; }

    // A button or command of the panel (ids above, IDC_START_CAPTURE); false when not ours.
    bool OnCommand(uint32_t id);
    // A message posted to the view: the trigger messages and the disk-low WM_COMMAND.
    bool OnMessage(win::UINT message, MessageWParam wParam, MessageLParam lParam);
    void OnTimer();

    void OnStartStop();
    void OnCancelCapture();
    int PrepareCapture();
    void BeginCapture();
    void StopCapture();
    void HandOverCapture();

    void OnFilterChanged();
    void ClearPanelFilter();
    void OnSetFilter();
    void OnOpenFilter();
    void OnSaveFilter();

    void OnSetStartTrigger();
    void OnClearStartTrigger();
    void OnSetStopTrigger();
    void OnClearStopTrigger();
    void OnStartTriggerMessage();
    void OnStopTriggerMessage();
    void OnPostTriggerMessage();
    void OnDiskLow();

    void OnHdCapture();

    // Direct decoding disables the Start button while it runs.
    void EnableStart(bool enabled) { display_.startEnabled = enabled; }

  private:
    struct TriggerKind;
    void SetTrigger(const TriggerKind& kind);
    void ClearTrigger(TriggerFlag flag);
    void SetTriggerFlag(TriggerFlag flag, bool on);
    void SetHdArmed(bool on);
    void SetCaptureState(int state);
    bool CapturedToFile() const;
    void RefreshCounts();
    void ResetCounts();
    bool DirectDecoding() const { return engine_.DirectDecodeView() != nullptr; }

    CaptureEngine& engine_;
    PanelHost& host_;
    PanelDialogs& dialogs_;
    win::HWND view_;
    std::unique_ptr<FilterSettings> filter_;
    int state_ = PANEL_IDLE;
    bool filterSet_ = false;
    bool startTriggerSet_ = false;
    bool stopTriggerSet_ = false;
    bool hdArmed_ = false;
    PanelDisplay display_;
};

}  // namespace core::capture_panel
