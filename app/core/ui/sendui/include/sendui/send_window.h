#pragma once

#include "sendui/send_view.h"
#include "shell/panel_frame.h"
#include "ui/doc_view.h"

namespace shell {
class CQuendleApp;
}

namespace sendui {

// The Transmission Panel's document: it holds nothing but its title.
class CSendDoc : public ui::CDocument {
  public:
    static constexpr const char* kTitle = "Transmission Panel";
    bool OnNewDocument() override;
};

// The panel's view: the form, fitted to its size.
class CSendFormView : public ui::CView {
  public:
    explicit CSendFormView(core::CaptureEngine& engine);
    CSendView& form() const { return *form_; }
    void OnEndSession() override { form_->EndSession(); }
    void OnMainFrameClosing() override { form_->AskBeforeGoing(); }

  private:
    CSendView* form_;
};

// The panel frame; its close waits for a running transmission, which wakes at once.
class CSendFrm : public shell::CPanelFrame {
  protected:
    void closeEvent(QCloseEvent* event) override;
};

// Template 140 "Send": at most one window, opened by the Transmission Panel command.
void RegisterSendWindow(shell::CQuendleApp& app);

}  // namespace sendui
