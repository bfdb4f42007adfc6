#pragma once

#include <QPointer>
#include <functional>

#include "core/engine/capture_engine.h"
#include "ui/commands.h"
#include "ui/doc_view.h"

class QLabel;
class QMainWindow;
class QToolBar;

namespace shell {
class CQuendleApp;
}

namespace monitorsui {

class CStationView;
class CEventView;

// Station Information and Event Log as window types of the running program.
void RegisterMonitorWindows(shell::CQuendleApp& app);

// A child frame whose view sits in a main window of its own, for the frame's bars; it opens
// where the placement rule puts it in the main frame's client.
class CMonitorFrame : public ui::CChildFrame {
  public:
    using Placement = std::function<QRect(int width, int height)>;
    explicit CMonitorFrame(Placement placement);
    // Once the template has attached the view and added the frame to the client.
    virtual void OnCreate(ui::CView* view);
    QMainWindow* Inner() const { return inner_; }

  private:
    Placement placement_;
    QMainWindow* inner_ = nullptr;
};

// A view filled by one list; it tells its frame when the template has set it up.
class CMonitorWnd : public ui::CView {
  public:
    void OnInitialUpdate() override;

  protected:
    void Fill(QWidget* list);
};

class CStationDoc : public ui::CDocument {
  public:
    explicit CStationDoc(core::CaptureEngine& engine);
};

// The station list filling the document's view; Reset on the view.
class CStationWnd : public CMonitorWnd {
  public:
    explicit CStationWnd(core::CaptureEngine& engine);
    CStationView* List() const { return list_; }

  private:
    CStationView* list_;
};

class CStationFrm : public CMonitorFrame {
  public:
    explicit CStationFrm(shell::CQuendleApp& app);
    void OnCreate(ui::CView* view) override;
    QLabel* StationsPane() const { return stationsPane_; }
    // The pane's text from the document's update handler.
    void UpdatePanes();

  private:
    QLabel* stationsPane_ = nullptr;
};

class CEventDoc : public ui::CDocument {
  public:
    bool OnNewDocument() override;
};

// The event list filling the document's view; Set Event Settings and Clear Event Logs on it.
class CEventWnd : public CMonitorWnd {
  public:
    explicit CEventWnd(core::CaptureEngine& engine);
    CEventView* List() const { return list_; }

  private:
    CEventView* list_;
};

class CEventFrm : public CMonitorFrame {
  public:
    explicit CEventFrm(shell::CQuendleApp& app);
    void OnCreate(ui::CView* view) override;
    QToolBar* ToolBar() const { return toolBar_; }

  private:
    std::vector<const ui::CommandMap*> CommandChain() const;

    ui::CommandRouter router_;
    QToolBar* toolBar_ = nullptr;
};

}  // namespace monitorsui
