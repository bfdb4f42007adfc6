#include "shell/static_link.h"

#include <QFile>
#include <QMouseEvent>

#include "win/system.h"
#include "win/ui.h"

namespace shell {

int OpenLink(const QString& text) {
    if (text.isEmpty())
        return win::SHELL_OPEN_FAILED;
    return win::ShellOpen(QFile::encodeName(text).constData());
}

CStaticLink::CStaticLink(const QString& text, QString target, QWidget* parent)
    : QLabel(text, parent), target_(std::move(target)) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    ApplyColour();
}

void CStaticLink::ApplyColour() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour_);
    setPalette(palette);
}

void CStaticLink::Click() {
    const QString target = target_.isEmpty() ? text() : target_;
    if (target.isEmpty())
        return;
    if (OpenLink(target) <= 32) {
        win::Beep(0, 0);
        return;
    }
    colour_ = QColor(kVisitedColour);
    ApplyColour();
    update();
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace shell
