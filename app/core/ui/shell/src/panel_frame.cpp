#include "shell/panel_frame.h"

#include <QMdiArea>
#include <QShowEvent>
#include <algorithm>

#include "shell/quendle_app.h"
#include "shell/shell_ids.h"

namespace shell {
namespace {

constexpr win::UINT kCaptureTemplate = 130;

}  // namespace

CPanelFrame::CPanelFrame(QWidget* parent) : ui::CChildFrame(parent) {
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A direct decoding that is capturing owns the capture: the panel waits until it ends.
    Commands().OnUpdate(ID_CAPTURE_PANEL, [](ui::CmdUI& cmd) {
        const CQuendleApp* app = GetApp();
        const ui::CDocTemplate* panel = app ? app->FindTemplate(kCaptureTemplate) : nullptr;
        cmd.Enable(panel && panel->HasFactories() &&
                   !(app->m_Engine.m_hDirectDecodeView.load() &&
                     app->m_Engine.m_nCaptureState.load() != core::CAPTURE_IDLE));
    });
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
