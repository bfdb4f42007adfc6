#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/capture_panel/capture_panel.h"

class QLabel;
class QPushButton;

namespace captureui {

class CClockPanel;
class CLevelMeter;
class CStatusLamp;

// The controls of the capture panel's form.
enum CaptureViewControl : int {
    IDC_START_CAPTURE = 1002,
    IDC_CANCEL_CAPTURE = 1006,
    IDC_STATUS_LAMP = 1007,
    IDC_CLOCK_PANEL = 1009,
    IDC_RECEIVED_PACKETS = 1113,
    IDC_CAPTURED_PACKETS = 1114,
    IDC_RECEIVED_KBYTES = 1115,
    IDC_CAPTURED_KBYTES = 1116,
    IDC_RECEIVED_PACKETS_METER = 1015,
    IDC_CAPTURED_PACKETS_METER = 1016,
    IDC_RECEIVED_KBYTES_METER = 1017,
    IDC_CAPTURED_KBYTES_METER = 1018,
};

// The settings dialogs of the panel's commands: the Event Settings and Filter Settings dialogs.
class CPanelDialogs : public core::capture_panel::PanelDialogs {
  public:
    int EditEventInfo(const char* caption, EventInfo* info) override;
    int EditFilter(const char* caption, FilterSettings* filter) override;
};

// The capture panel's form: the buttons, the lamp, the clock, the four counts and the four
// level meters over the panel's rules. Its handle is the engine's capture view while it exists.
class CCaptureView : public QWidget {
  public:
    // Without `dialogs` the commands open the real settings dialogs.
    CCaptureView(core::CaptureEngine& engine, core::capture_panel::PanelHost& host,
                 QWidget* parent = nullptr, core::capture_panel::PanelDialogs* dialogs = nullptr);
    // Discards an unfinished capture and empties the capture filter.
    ~CCaptureView() override;

    // A command of the panel's menu or toolbar; false when it is not the panel's.
    bool OnCommand(uint32_t id);
    // Check state of HD Capture (32782).
    bool IsHdArmed() const { return panel_->HdArmed(); }
    // Direct decoding: the Start button is disabled while it runs, and it stops a capture.
    void EnableStart(bool enabled);
    void StopCapture();
    // Timer 1025.
    void OnTimer();

    core::capture_panel::CapturePanel& Panel() { return *panel_; }
    // The control with this number.
    QWidget* GetDlgItem(int control) const;
    // Called after every change of the form: a command, a posted message, the timer.
    void SetAfterRefresh(std::function<void()> after) { afterRefresh_ = std::move(after); }

  private:
    void BuildForm();
    void RouteMessages();
    void Refresh();

    core::CaptureEngine& engine_;
    std::unique_ptr<core::capture_panel::PanelDialogs> ownDialogs_;
    std::unique_ptr<core::capture_panel::CapturePanel> panel_;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CStatusLamp* lamp_ = nullptr;
    CClockPanel* clock_ = nullptr;
    QLabel* counts_[4] = {};
    CLevelMeter* meters_[4] = {};
    QTimer timer_{this};
    std::function<void()> afterRefresh_;
};

}  // namespace captureui
