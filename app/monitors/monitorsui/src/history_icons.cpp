#include "history_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace monitorsui {

namespace {

struct IconShape {
    int number;
    bool pointsLeft;
    bool bar;      // a bar before the arrow
    bool doubled;  // two arrows
};

constexpr IconShape kShapes[] = {
    {138, true, false, false},
    {135, false, false, false},
    {136, false, true, false},
    {137, false, false, true},
};

void Arrow(QPainter& painter, int x, bool left) {
    const QPolygon triangle = left ? QPolygon({QPoint(x + 6, 2), QPoint(x, 8), QPoint(x + 6, 14)})
                                   : QPolygon({QPoint(x, 2), QPoint(x + 6, 8), QPoint(x, 14)});
    painter.drawPolygon(triangle);
}

}  // namespace

QIcon HistoryIcon(int number) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0, 0, 128));
    for (const IconShape& shape : kShapes) {
        if (shape.number != number)
            continue;
        if (shape.bar)
            painter.drawRect(2, 2, 2, 12);
        if (shape.doubled) {
            Arrow(painter, 2, shape.pointsLeft);
            Arrow(painter, 9, shape.pointsLeft);
        } else {
            Arrow(painter, shape.bar ? 7 : 5, shape.pointsLeft);
        }
    }
    return QIcon(pixmap);
}

}  // namespace monitorsui
