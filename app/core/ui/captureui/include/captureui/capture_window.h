#pragma once

#include <functional>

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
    CCaptureFormView(core::CaptureEngine& engine, core::capture_panel::PanelHost& host);
    CCaptureView& form() const { return *form_; }
    void OnInitialUpdate() override;
    void SetAfterCommand(std::function<void()> after) { afterCommand_ = std::move(after); }

  private:
    CCaptureView* form_;
    std::function<void()> afterCommand_;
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

// Template 130 "Capture": at most one window, opened by the Capture Panel command.
void RegisterCaptureWindow(shell::CQuendleApp& app);

}  // namespace captureui
