#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "monitor_icons.h"
#include "monitors/monitor_frames.h"
#include "monitorsui/event_view.h"
#include "monitorsui/monitor_windows.h"
#include "shell/quendle_app.h"

namespace monitorsui {
namespace {

QRect EventPlace(int width, int height) {
    const monitors::FramePlace p = monitors::EventFramePlacement(width, height);
    return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

struct ToolButton {
    win::UINT id;
    const char* tip;
};

constexpr ToolButton kEventToolBar[] = {
    {monitors::ID_SET_EVENT_SETTINGS, "Set Event Settings"},
    {monitors::ID_CLEAR_EVENT_LOGS, "Clear Event Logs"},
};

}  // namespace

bool CEventDoc::OnNewDocument() {
    SetTitle(monitors::EVENT_DOC_TITLE);
    return ui::CDocument::OnNewDocument();
}

CEventWnd::CEventWnd(core::CaptureEngine& engine) : list_(new CEventView(engine, this)) {
    Fill(list_);
    Commands().On(monitors::ID_SET_EVENT_SETTINGS, [this] { list_->OnSetEventSettings(); });
    Commands().On(monitors::ID_CLEAR_EVENT_LOGS, [this] { list_->OnClearEventLogs(); });
}

CEventFrm::CEventFrm(shell::CQuendleApp& app)
    : CMonitorFrame(EventPlace), router_([this] { return CommandChain(); }) {
    app.m_pEventFrame = this;
}

std::vector<const ui::CommandMap*> CEventFrm::CommandChain() const {
    return OwnCommandChain();
}

void CEventFrm::OnCreate(ui::CView* view) {
    CMonitorFrame::OnCreate(view);
    // The buttons serve this window's view whichever window is active.
    toolBar_ = new QToolBar("Event", Inner());
    toolBar_->setObjectName(QString("ToolBar%1").arg(monitors::EVENT_TOOLBAR));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolButton& button : kEventToolBar) {
        QAction* action = router_.MakeAction(button.id, button.tip, toolBar_);
        action->setIcon(EventToolIcon(button.id));
        action->setToolTip(button.tip);
        action->setStatusTip(button.tip);
        toolBar_->addAction(action);
    }
    Inner()->addToolBar(Qt::TopToolBarArea, toolBar_);
}

}  // namespace monitorsui
