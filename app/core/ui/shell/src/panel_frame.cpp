#include "shell/panel_frame.h"

#include <QMdiArea>
#include <QShowEvent>
#include <algorithm>

#include "shell/capture_panel_command.h"

namespace shell {

CPanelFrame::CPanelFrame(QWidget* parent) : ui::CChildFrame(parent) {
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    AddCapturePanelUpdate(Commands());
}

void CPanelFrame::FitAndCentre() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    // A frame the user cannot resize: the border never drags.
    setFixedSize(size());
    if (QMdiArea* area = mdiArea()) {
        const QSize client = area->viewport()->size();
        move(std::max(0, (client.width() - width()) / 2),
             std::max(0, (client.height() - height()) / 2));
    }
}

void CPanelFrame::showEvent(QShowEvent* event) {
    ui::CChildFrame::showEvent(event);
    if (!placed_) {
        placed_ = true;
        FitAndCentre();
    }
}

}  // namespace shell
