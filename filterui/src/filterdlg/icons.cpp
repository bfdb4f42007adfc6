#include "filterui/filterdlg/icons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QVariant>

namespace tw::filterdlg {
namespace {

constexpr int kIconSize = 32;
constexpr const char* kIconProperty = "tw_icon_number";

const QColor kOutline(0, 0, 0);
const QColor kArrowGreen(0, 160, 0);
const QColor kArrowYellow(255, 255, 0);
const QColor kCrossBlue(0, 0, 255);
const QColor kOnGreen(0, 200, 0);

// A horizontal arrow across the icon with heads at the ends asked for.
QPolygonF Arrow(bool headLeft, bool headRight) {
    const double mid = kIconSize / 2.0, shaft = 5, head = 11, inset = 11;
    QPolygonF shape;
    if (headLeft) {
        shape << QPointF(2, mid) << QPointF(inset, mid - head) << QPointF(inset, mid - shaft);
    } else {
        shape << QPointF(3, mid - shaft);
    }
    if (headRight) {
        shape << QPointF(kIconSize - inset, mid - shaft) << QPointF(kIconSize - inset, mid - head)
              << QPointF(kIconSize - 2, mid) << QPointF(kIconSize - inset, mid + head)
              << QPointF(kIconSize - inset, mid + shaft);
    } else {
        shape << QPointF(kIconSize - 3, mid - shaft) << QPointF(kIconSize - 3, mid + shaft);
    }
    if (headLeft) {
        shape << QPointF(inset, mid + shaft) << QPointF(inset, mid + head);
    } else {
        shape << QPointF(3, mid + shaft);
    }
    return shape;
}

void DrawArrow(QPainter& painter, const QColor& fill, bool headLeft, bool headRight) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(fill);
    painter.drawPolygon(Arrow(headLeft, headRight));
}

void DrawCross(QPainter& painter) {
    painter.setPen(QPen(kCrossBlue, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(7, 7), QPointF(kIconSize - 7, kIconSize - 7));
    painter.drawLine(QPointF(kIconSize - 7, 7), QPointF(7, kIconSize - 7));
}

void DrawOn(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kOnGreen);
    painter.drawEllipse(QRectF(5, 5, kIconSize - 10, kIconSize - 10));
}

}  // namespace

QIcon FilterIcon(int number) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (number) {
        case kIconBothWays:
            DrawArrow(painter, kArrowYellow, true, true);
            break;
        case kIconBToA:
            DrawArrow(painter, kArrowGreen, true, false);
            break;
        case kIconOn:
            DrawOn(painter);
            break;
        case kIconAToB:
            DrawArrow(painter, kArrowGreen, false, true);
            break;
        case kIconOff:
            DrawCross(painter);
            break;
        default:
            return QIcon();
    }
    painter.end();
    return QIcon(pixmap);
}

void ShowIcon(QAbstractButton& button, int number) {
    button.setIcon(FilterIcon(number));
    button.setProperty(kIconProperty, number);
}

int ShownIcon(const QAbstractButton& button) {
    return button.property(kIconProperty).toInt();
}

}  // namespace tw::filterdlg
