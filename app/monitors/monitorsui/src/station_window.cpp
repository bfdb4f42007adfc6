#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "monitors/monitor_frames.h"
#include "monitorsui/monitor_windows.h"
#include "monitorsui/station_view.h"
#include "shell/quendle_app.h"
#include "ui/idle_updates.h"
#include "ui/window_handle.h"
#include "ui/window_timers.h"

namespace monitorsui {
namespace {

QRect StationPlace(int width, int height) {
    const monitors::FramePlace p = monitors::StationFramePlacement(width, height);
    return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

// How often the status pane asks its update handler, as an idle pass would.

}  // namespace

CStationDoc::CStationDoc(core::CaptureEngine& engine) {
    Commands().On(monitors::ID_STATION_EXPORT, [&engine] { ExportStations(engine); });
    Commands().OnUpdate(monitors::ID_INDICATOR_STATIONS, [&engine](ui::CmdUI& cmd) {
        cmd.Enable();
        cmd.SetText(StationsPaneText(engine));
    });
}

CStationWnd::CStationWnd(core::CaptureEngine& engine) : list_(new CStationView(engine, this)) {
    Fill(list_);
    Commands().On(monitors::ID_STATION_RESET, [this] { list_->OnReset(); });
}

CStationFrm::CStationFrm(shell::CQuendleApp& app) : CMonitorFrame(StationPlace) {
    app.m_pStationFrame = this;
}

void CStationFrm::OnCreate(ui::CView* view) {
    CMonitorFrame::OnCreate(view);
    QStatusBar* bar = Inner()->statusBar();
    bar->showMessage("Ready");
    stationsPane_ = new QLabel;
    stationsPane_->setMinimumWidth(
        stationsPane_->fontMetrics().horizontalAdvance(monitors::STATIONS_PANE_SIZE_TEXT) + 8);
    bar->addPermanentWidget(stationsPane_);
    UpdatePanes();
    ui::OnIdle(this, [this] { UpdatePanes(); });

    auto* wnd = dynamic_cast<CStationWnd*>(view);
    QPointer<CStationView> list = wnd ? wnd->List() : nullptr;
    ui::SetTimer(this, monitors::STATION_TIMER, monitors::STATION_TIMER_PERIOD, [list] {
        if (list)
            ui::PostMessage(ui::HandleOf(list), WM_STATION_REFRESH, 0, 0);
    });
}

void CStationFrm::UpdatePanes() {
    ui::CmdUI cmd(monitors::ID_INDICATOR_STATIONS);
    if (ui::CDocument* document = GetActiveDocument())
        document->Commands().Update(cmd);
    stationsPane_->setText(cmd.text());
}

}  // namespace monitorsui
