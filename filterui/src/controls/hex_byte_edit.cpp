#include "filterui/controls/hex_byte_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/cell_keys.h"
#include "controls/cell_painting.h"

using tw::controls::CellFont;

namespace {
constexpr double kFontPoints = 9;
constexpr int kTopMargin = 2;
}  // namespace

CHexByteEdit::CHexByteEdit(QWidget* parent)
    : QFrame(parent), font_(std::make_unique<CellFont>(tw::controls::MakeCellFont(kFontPoints))) {
    tw::controls::SetUpEditFrame(*this);
    setFont(font_->font);
}

CHexByteEdit::~CHexByteEdit() = default;

void CHexByteEdit::Init(int byteCount) {
    cells_.Init(byteCount);
    update();
}

void CHexByteEdit::SetBytes(const uint8_t* src, int len) {
    cells_.SetBytes(src, len);
    update();
}

int CHexByteEdit::LeftMargin() const {
    const int n = cells_.byteCount();
    return (contentsRect().width() - (3 * n - 1) * font_->w) / 2;
}

int CHexByteEdit::CellX(int cell) const {
    return LeftMargin() + 3 * (cell / 2) * font_->w + (cell % 2) * font_->w;
}

QSize CHexByteEdit::sizeHint() const {
    const int n = std::max(cells_.byteCount(), 6);
    const int frame = 2 * frameWidth();
    return {(3 * n + 1) * font_->w + frame, font_->lineHeight + 2 * kTopMargin + frame};
}

void CHexByteEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    tw::controls::FillWindow(painter, *this);
    painter.setFont(font_->font);
    painter.setPen(palette().color(QPalette::Text));
    const std::string& cells = cells_.cells();
    for (int cell = 0; cell < cells_.cellCount(); ++cell) {
        tw::controls::DrawTextAt(painter, *font_, CellX(cell), kTopMargin,
                                 QString(QLatin1Char(cells[static_cast<size_t>(cell)])));
    }
    if (hasFocus() && cells_.cellCount() > 0)
        tw::controls::DrawCaret(painter, *this, CellX(cells_.caret()), kTopMargin,
                                font_->lineHeight);
}

void CHexByteEdit::keyPressEvent(QKeyEvent* event) {
    if (!tw::controls::ModelTakesKey(cells_, *event)) {
        QFrame::keyPressEvent(event);
        return;
    }
    update();
}

void CHexByteEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int x = event->position().toPoint().x() - contentsRect().left();
    // The 1.5-cell rectangles overlap; the cell that starts nearest left of the click wins.
    for (int cell = cells_.cellCount() - 1; cell >= 0; --cell) {
        const int left = CellX(cell);
        if (x >= left && x < left + font_->w * 3 / 2) {
            cells_.SetCaret(cell);
            break;
        }
    }
    update();
}

void CHexByteEdit::mouseDoubleClickEvent(QMouseEvent*) {}

void CHexByteEdit::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}
