#include "filterui/controls/ip6_addr_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/cell_keys.h"
#include "controls/cell_painting.h"
#include "filterrules/controls/full_group_beep.h"

using tw::controls::CellFont;
using tw::controls::Ip6AddrGroups;

namespace {
constexpr double kFontPoints = 9;
constexpr int kOriginX = 4;
constexpr int kOriginY = 2;
}  // namespace

CIp6AddrEdit::CIp6AddrEdit(QWidget* parent)
    : QFrame(parent), font_(std::make_unique<CellFont>(tw::controls::MakeCellFont(kFontPoints))) {
    tw::controls::SetUpEditFrame(*this);
    setFont(font_->font);
    groups_.beep = tw::controls::BeepFullGroup;
}

CIp6AddrEdit::~CIp6AddrEdit() = default;

void CIp6AddrEdit::Init() {
    update();
}

void CIp6AddrEdit::SetAddress(const uint8_t in[16]) {
    groups_.SetAddress(in);
    update();
}

void CIp6AddrEdit::Reset() {
    groups_.Clear();
    update();
}

int CIp6AddrEdit::CellLeft(int cell) const {
    return cell * font_->w + kOriginX - font_->w / 2;
}

QSize CIp6AddrEdit::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {40 * font_->w + 2 * kOriginX + frame, font_->lineHeight + 2 * kOriginY + frame};
}

void CIp6AddrEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    tw::controls::FillWindow(painter, *this);
    painter.setFont(font_->font);
    painter.setPen(palette().color(QPalette::Text));
    for (int cell = 4; cell < 39; cell += 5)
        tw::controls::DrawTextAt(painter, *font_, CellLeft(cell), kOriginY, QStringLiteral(":"));
    for (int g = 0; g < Ip6AddrGroups::kGroups; ++g) {
        const std::string text = groups_.shownText(g);
        const int first = 5 * g + 4 - static_cast<int>(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            tw::controls::DrawTextAt(painter, *font_, CellLeft(first + static_cast<int>(i)),
                                     kOriginY, QString(QLatin1Char(text[i])));
        }
    }
    if (hasFocus())
        tw::controls::DrawCaret(painter, *this, CellLeft(groups_.caretCell()), kOriginY,
                                font_->lineHeight);
}

void CIp6AddrEdit::keyPressEvent(QKeyEvent* event) {
    if (!tw::controls::ModelTakesKey(groups_, *event)) {
        QFrame::keyPressEvent(event);
        return;
    }
    update();
}

void CIp6AddrEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int x = event->position().toPoint().x() - contentsRect().left();
    for (int cell = 0; cell < Ip6AddrGroups::kCells; ++cell) {
        if (x >= CellLeft(cell) && x < CellLeft(cell + 1)) {
            groups_.Click(cell);
            break;
        }
    }
    update();
}

void CIp6AddrEdit::mouseDoubleClickEvent(QMouseEvent*) {}

void CIp6AddrEdit::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void CIp6AddrEdit::focusOutEvent(QFocusEvent* event) {
    groups_.Commit();
    QFrame::focusOutEvent(event);
    update();
}
