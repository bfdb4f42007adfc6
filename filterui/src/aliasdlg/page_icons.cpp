#include "aliasdlg/page_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace tw::aliasdlg {

QIcon AliasPageIcon(int id) {
    constexpr int kSize = 16;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(id == kAddIcon ? QColor(0, 128, 0) : QColor(0, 0, 160));
    const QPolygon downArrow({QPoint(5, 1), QPoint(11, 1), QPoint(11, 8), QPoint(15, 8),
                              QPoint(8, 15), QPoint(1, 8), QPoint(5, 8)});
    if (id == kAddIcon) {
        painter.drawPolygon(downArrow);
    } else {
        QTransform flip;
        flip.translate(0, kSize);
        flip.scale(1, -1);
        painter.drawPolygon(flip.map(downArrow));
    }
    return QIcon(pixmap);
}

}  // namespace tw::aliasdlg
