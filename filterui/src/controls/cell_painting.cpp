#include "controls/cell_painting.h"

#include <QFontMetrics>

#include "ui/fonts.h"

namespace tw::controls {

CellFont MakeCellFont(double points) {
    CellFont cell;
    cell.font = ui::MakeFont(QStringLiteral("Courier New"), points);
    const QFontMetrics metrics(cell.font);
    cell.w = metrics.averageCharWidth() + 1;
    cell.lineHeight = metrics.height() + std::max(0, metrics.leading());
    cell.ascent = metrics.ascent();
    return cell;
}

void SetUpEditFrame(QFrame& frame) {
    frame.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame.setFocusPolicy(Qt::StrongFocus);
    frame.setAttribute(Qt::WA_InputMethodEnabled, false);
    frame.setBackgroundRole(QPalette::Base);
    frame.setAutoFillBackground(true);
}

void FillWindow(QPainter& painter, const QFrame& frame) {
    painter.fillRect(frame.contentsRect(), frame.palette().color(QPalette::Base));
    painter.translate(frame.contentsRect().topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), frame.contentsRect().size()));
}

void DrawTextAt(QPainter& painter, const CellFont& font, int x, int y, const QString& text) {
    painter.drawText(x, y + font.ascent, text);
}

void DrawCaret(QPainter& painter, const QFrame& frame, int x, int y, int height) {
    painter.fillRect(x, y, 2, height, frame.palette().color(QPalette::Text));
}

}  // namespace tw::controls
