#include "event_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace tw::eventdlg {
namespace {

constexpr int kIconSize = 32;

const QColor kOutline(0, 0, 0);
const QColor kWarningRed(220, 0, 0);
const QColor kFolderYellow(240, 200, 40);
const QColor kFunnelBlue(0, 90, 200);
const QColor kClockFace(255, 255, 255);
const QColor kBarGreen(0, 170, 0);
const QColor kDiskBlue(40, 40, 160);
const QColor kLabelWhite(240, 240, 240);
const QColor kCrossRed(200, 0, 0);

void DrawWarning(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kWarningRed);
    painter.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(16, 11), QPointF(16, 19));
    painter.drawPoint(QPointF(16, 24));
}

void DrawFunnel(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kFunnelBlue);
    painter.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(29, 4), QPointF(19, 16), QPointF(19, 28),
                                   QPointF(13, 24), QPointF(13, 16)}));
}

void DrawClearFilter(QPainter& painter) {
    DrawFunnel(painter);
    painter.setPen(QPen(kCrossRed, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(26, 26));
    painter.drawLine(QPointF(26, 6), QPointF(6, 26));
}

void DrawFolder(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kFolderYellow);
    painter.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11),
                                   QPointF(29, 27), QPointF(2, 27)}));
}

void DrawClock(QPainter& painter) {
    painter.setPen(QPen(kOutline, 2));
    painter.setBrush(kClockFace);
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.drawLine(QPointF(16, 16), QPointF(16, 7));
    painter.drawLine(QPointF(16, 16), QPointF(23, 19));
}

void DrawBars(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kBarGreen);
    painter.drawRect(QRectF(3, 18, 6, 11));
    painter.drawRect(QRectF(13, 9, 6, 20));
    painter.drawRect(QRectF(23, 3, 6, 26));
}

void DrawDisk(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kDiskBlue);
    painter.drawRect(QRectF(3, 3, 26, 26));
    painter.setBrush(kLabelWhite);
    painter.drawRect(QRectF(8, 4, 16, 9));
    painter.drawRect(QRectF(7, 18, 18, 10));
}

struct IconPicture {
    int number;
    void (*draw)(QPainter&);
};

constexpr IconPicture kPictures[] = {
    {kIconErrorEvents, DrawWarning}, {kIconClearFilter, DrawClearFilter},
    {kIconOpenFilter, DrawFolder},   {kIconFilterSettings, DrawFunnel},
    {kIconTimeEvents, DrawClock},    {kIconTrafficEvents, DrawBars},
    {kIconSaveFilter, DrawDisk},
};

}  // namespace

QIcon EventIcon(int number) {
    for (const IconPicture& picture : kPictures) {
        if (picture.number != number)
            continue;
        QPixmap pixmap(kIconSize, kIconSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter);
        painter.end();
        return QIcon(pixmap);
    }
    return QIcon();
}

}  // namespace tw::eventdlg
