#include "shell/panel_frame.h"

#include <QEvent>
#include <QMdiArea>
#include <algorithm>

#include "shell/capture_panel_command.h"
#include "shell/placement_keeper.h"

namespace shell {
namespace {

QRect Centred(QSize size, QSize client) {
    return QRect(QPoint(std::max(0, (client.width() - size.width()) / 2),
                        std::max(0, (client.height() - size.height()) / 2)),
                 size);
}

}  // namespace

CPanelFrame::CPanelFrame(QWidget* parent) : ui::CChildFrame(parent) {
    // The fixed-size hint also takes "Size" out of the window menu.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    KeepPlacement(*this, [this](QSize client) { return Centred(Fitted(), client); });
    AddCapturePanelUpdate(Commands());
}

QSize CPanelFrame::Fitted() {
    if (!fitted_) {
        fitted_ = true;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
        // A frame the user cannot resize: the border never drags.
        setFixedSize(size());
    }
    return size();
}

void CPanelFrame::FitAndCentre() {
    fitted_ = false;
    const QSize size = Fitted();
    if (QMdiArea* area = mdiArea())
        move(Centred(size, area->viewport()->size()).topLeft());
}

void CPanelFrame::changeEvent(QEvent* event) {
    ui::CChildFrame::changeEvent(event);
    // Whatever asked for it (a tab, the client's own rules), a panel stays in its normal state.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        QMetaObject::invokeMethod(
            this, [this] { showNormal(); }, Qt::QueuedConnection);
}

}  // namespace shell
