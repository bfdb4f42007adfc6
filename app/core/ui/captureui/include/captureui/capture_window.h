#pragma once

#include "captureui/capture_view.h"
#include "shell/panel_frame.h"
#include "ui/commands.h"
#include "ui/doc_view.h"

class QMainWindow;
class QToolBar;

namespace shell {
class CQuendleApp;
}

namespace captureui {

class CCaptureDoc : public ui::CDocument {
  public:
    static constexpr const char* kTitle = "Capture Panel";
    bool OnNewDocument() override;
};

// The panel's view: the form, fitted to its size; the panel's commands go to the form.
class CCaptureFormView : public ui::CView {
  public:
    CCaptureFormView(core::CaptureEngine& engine, core::capture_panel::PanelHost& host,
                     core::capture_panel::PanelDialogs* dialogs = nullptr);
    CCaptureView& form() const { return *form_; }
    void OnInitialUpdate() override;

  private:
    CCaptureView* form_;
};

// The panel frame with toolbar 137 above the form.
class CCaptureFrm : public shell::CPanelFrame {
  public:
    explicit CCaptureFrm(shell::CQuendleApp& app);
    void OnCreate(ui::CView* view);
    QToolBar* ToolBar() const { return toolBar_; }

  private:
    std::vector<const ui::CommandMap*> CommandChain() const;

    ui::CommandRouter router_;
    QMainWindow* inner_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

// Template 130 "Capture": at most one window, opened by the Capture Panel command. Without
// `dialogs` (which must outlive the windows) its commands open the real settings dialogs.
void RegisterCaptureWindow(shell::CQuendleApp& app,
                           core::capture_panel::PanelDialogs* dialogs = nullptr);

}  // namespace captureui
