#include "filterui/controls/packet_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/cell_keys.h"
#include "controls/cell_painting.h"
#include "ui/window_handle.h"

using tw::controls::CellFont;
using tw::controls::PacketEditGeometry;
using tw::controls::PacketEditModel;

namespace {

constexpr double kFontPoints = 8;
constexpr int kWheelStep = 120;  // one notch of a wheel
const QColor kHeaderColour(255, 0, 0);

}  // namespace

CPacketEdit::CPacketEdit(QWidget* parent)
    : QFrame(parent), font_(std::make_unique<CellFont>(tw::controls::MakeCellFont(kFontPoints))) {
    tw::controls::SetUpEditFrame(*this);
    setFont(font_->font);
    model_.repaint = [this] { update(); };
}

CPacketEdit::~CPacketEdit() = default;

void CPacketEdit::Init(QObject* notify, int mode) {
    const win::HWND target = ui::HandleOf(notify);
    model_.post = [target](unsigned message, uintptr_t wParam, intptr_t lParam) {
        ui::PostMessage(target, message, wParam, lParam);
    };
    model_.owner = ui::HandleOf(window());
    const QRect client = contentsRect();
    model_.Init(mode, client.width(), client.height(), font_->w, font_->lineHeight);
    update();
}

QSize CPacketEdit::SizeForRows(int rows) const {
    const int frame = 2 * frameWidth();
    return {54 * font_->w + frame,
            (rows + 2) * font_->lineHeight + PacketEditGeometry::kTop + frame};
}

void CPacketEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    tw::controls::FillWindow(painter, *this);
    painter.setFont(font_->font);
    const PacketEditGeometry& g = model_.geometry();
    const int rows = model_.visibleRows();
    const QColor text = palette().color(QPalette::Text);

    painter.setPen(kHeaderColour);
    for (int column = 0; column < 16; ++column) {
        tw::controls::DrawTextAt(painter, *font_, g.HeaderX(column), g.HeaderY(),
                                 QString::number(column, 16).toUpper());
    }
    painter.setPen(text);
    painter.drawLine(g.left, g.RuleY(), g.RuleRight(), g.RuleY());
    painter.drawLine(g.DividerX(), g.HeaderY(), g.DividerX(), g.RowY(rows));

    for (int row = 0; row < rows; ++row) {
        const int shownRow = model_.topRow() + row;
        const QString label =
            shownRow < PacketEditModel::kRows
                ? QStringLiteral("%1").arg(shownRow * 16, 3, 16, QLatin1Char('0')).toUpper()
                : QStringLiteral("   ");
        tw::controls::DrawTextAt(painter, *font_, g.left, g.RowY(row), label);
        for (int k = 0; k < PacketEditModel::kCellsPerRow; ++k) {
            const int cell = model_.CellAt(row, k);
            if (cell < 0)
                break;
            const PacketEditGeometry::Rect rect = g.Cell(row, k);
            tw::controls::DrawTextAt(painter, *font_, rect.x, rect.y,
                                     QString(QLatin1Char(model_.cell(cell))));
        }
    }
    if (hasFocus()) {
        const int caret = model_.caret();
        const PacketEditGeometry::Rect rect =
            g.Cell(caret / PacketEditModel::kCellsPerRow, caret % PacketEditModel::kCellsPerRow);
        tw::controls::DrawCaret(painter, *this, rect.x, rect.y, rect.height);
    }
}

void CPacketEdit::keyPressEvent(QKeyEvent* event) {
    if (!tw::controls::ModelTakesKey(model_, *event)) {
        QFrame::keyPressEvent(event);
        return;
    }
    update();
}

void CPacketEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    if (model_.Click(at.x(), at.y()))
        update();
}

void CPacketEdit::mouseDoubleClickEvent(QMouseEvent*) {}

void CPacketEdit::wheelEvent(QWheelEvent* event) {
    wheelRemainder_ += event->angleDelta().y();
    while (wheelRemainder_ >= kWheelStep || wheelRemainder_ <= -kWheelStep) {
        const bool towardUser = wheelRemainder_ < 0;
        model_.Wheel(towardUser);
        wheelRemainder_ += towardUser ? kWheelStep : -kWheelStep;
    }
    event->accept();
}

void CPacketEdit::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void CPacketEdit::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}
