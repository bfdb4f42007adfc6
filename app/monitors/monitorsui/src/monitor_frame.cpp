#include <QMainWindow>
#include <QVBoxLayout>

#include "monitorsui/monitor_windows.h"
#include "shell/capture_panel_command.h"
#include "shell/placement_keeper.h"

namespace monitorsui {

CMonitorFrame::CMonitorFrame(Placement placement) : placement_(std::move(placement)) {
    shell::AddCapturePanelUpdate(Commands());
}

void CMonitorFrame::OnCreate(ui::CView* view) {
    inner_ = new QMainWindow;
    inner_->setWindowFlags(Qt::Widget);
    // The view leaves the frame before it moves into the inner window.
    setWidget(nullptr);
    inner_->setCentralWidget(view);
    setWidget(inner_);
    shell::KeepPlacement(*this, [placement = placement_](QSize client) {
        return placement(client.width(), client.height());
    });
}

void CMonitorWnd::OnInitialUpdate() {
    if (auto* frame = dynamic_cast<CMonitorFrame*>(parentWidget()))
        frame->OnCreate(this);
}

void CMonitorWnd::Fill(QWidget* list) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    setFocusProxy(list);
}

}  // namespace monitorsui
