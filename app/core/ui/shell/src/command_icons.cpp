#include "shell/command_icons.h"

#include <QPainter>
#include <QPixmap>

#include "shell/shell_ids.h"
#include "ui/doc_view.h"

namespace shell {
namespace {

struct IconDrawing {
    win::UINT id;
    QRgb colour;
    const char* glyph;
};

// One coloured tile and a short mark for every toolbar button.
constexpr IconDrawing kDrawings[] = {
    {ID_CAPTURE_PANEL, 0xC03030, "C"},       {ID_DECODER, 0x3050C0, "D"},
    {ui::ID_FILE_OPEN, 0xC09020, "O"},       {ID_NETWORK_INFORMATION, 0x208040, "N"},
    {ID_TRAFFIC_INFORMATION, 0x20A0A0, "T"}, {ID_TRAFFIC_HISTORY, 0x6060A0, "H"},
    {ID_STATION_INFORMATION, 0x806020, "S"}, {ID_EVENT_LOG, 0xA04080, "E"},
    {ID_TRANSMISSION_PANEL, 0xD06020, "X"},  {ID_ALIAS_SETTINGS, 0x407080, "A"},
    {ID_SYSTEM_SETTINGS, 0x505050, "#"},     {ID_APP_ABOUT, 0x3070D0, "i"},
    {ID_HELP_FINDER, 0x30A030, "?"},
};

}  // namespace

QIcon GlyphIcon(QRgb colour, const char* glyph) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(colour).darker(150));
    painter.setBrush(QColor(colour));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(glyph));
    return QIcon(pixmap);
}

QIcon CommandIcon(win::UINT id) {
    for (const IconDrawing& d : kDrawings) {
        if (d.id == id)
            return GlyphIcon(d.colour, d.glyph);
    }
    return {};
}

QIcon ApplicationIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x10, 0x30, 0x70), 2));
    painter.setBrush(QColor(0x30, 0x70, 0xB0));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(9, 10, 23, 10);
    painter.drawLine(16, 10, 16, 25);
    return QIcon(pixmap);
}

}  // namespace shell
