#pragma once

#include "monitorsui/history_view.h"
#include "monitorsui/traffic_view.h"
#include "ui/doc_view.h"

namespace shell {
class CQuendleApp;
}

namespace monitorsui {

// A panel window's document: it holds nothing but its title.
class CPanelTitleDoc : public ui::CDocument {
  public:
    explicit CPanelTitleDoc(const char* title) : title_(title) {}
    bool OnNewDocument() override;

  private:
    const char* title_;
};

// The Traffic Information view: the form, fitted to its size.
class CTrafficWnd : public ui::CView {
  public:
    CTrafficWnd(core::CaptureEngine& engine, const TimeFields& programStart);
    CTrafficView& form() const { return *form_; }

  private:
    CTrafficView* form_;
};

// The Traffic History view: the form, fitted to its size.
class CHistoryWnd : public ui::CView {
  public:
    explicit CHistoryWnd(core::CaptureEngine& engine);
    CHistoryView& form() const { return *form_; }

  private:
    CHistoryView* form_;
};

// Templates 132 "Traffic" and 133 "History": panel frames, at most one of each.
void RegisterTrafficWindows(shell::CQuendleApp& app);

}  // namespace monitorsui
