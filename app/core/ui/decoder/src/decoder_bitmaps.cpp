#include "decoder_bitmaps.h"

#include <QColor>
#include <QPainter>
#include <map>

namespace decoderui {
namespace {

constexpr int kMarkSize = 12;
constexpr int kTreeImageWidth = 15;
constexpr int kTreeImageHeight = 15;

QPixmap DrawMark(bool marked) {
    QPixmap pixmap(kMarkSize, kMarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, kMarkSize - 3, kMarkSize - 3);
    if (marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0x00, 0x00));
        painter.drawRect(3, 3, kMarkSize - 6, kMarkSize - 6);
    }
    return pixmap;
}

// Each image a folder-like tile in a colour of its own, so that neighbouring protocols differ.
QPixmap DrawTreeImage(uint32_t image) {
    QPixmap pixmap(kTreeImageWidth, kTreeImageHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor fill = QColor::fromHsv(static_cast<int>((image * 47) % 360), 150, 220);
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    painter.drawRect(1, 3, kTreeImageWidth - 3, kTreeImageHeight - 6);
    painter.drawRect(1, 2, 5, 1);
    return pixmap;
}

}  // namespace

const QPixmap& MarkBitmap(bool marked) {
    static const QPixmap on = DrawMark(true);
    static const QPixmap off = DrawMark(false);
    return marked ? on : off;
}

const QPixmap& TreeImage(uint32_t image) {
    static std::map<uint32_t, QPixmap> images;
    auto it = images.find(image);
    if (it == images.end())
        it = images.emplace(image, DrawTreeImage(image)).first;
    return it->second;
}

}  // namespace decoderui
