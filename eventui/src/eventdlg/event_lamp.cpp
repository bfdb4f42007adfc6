#include "eventui/eventdlg/event_lamp.h"

#include <qdrawutil.h>
#include <QPainter>

namespace tw::eventdlg {

CEventLamp::CEventLamp(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CEventLamp::~CEventLamp() = default;

void CEventLamp::SetColor(const QColor& color) {
    color_ = color;
    repaint();
}

QSize CEventLamp::sizeHint() const {
    return {20, 20};
}

void CEventLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    qDrawWinPanel(&painter, rect(), palette(), true);
}

}  // namespace tw::eventdlg
