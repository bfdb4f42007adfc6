#include "monitor_icons.h"

#include <QPainter>
#include <QPixmap>
#include <iterator>

#include "monitorsui/tcpseq_window.h"
#include "shell/command_icons.h"

namespace monitorsui {
namespace {

QPixmap Blank() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// One colour per event kind: undefined, error, warning, attention, information, time,
// traffic, danger, filter, attack.
constexpr QRgb kKindColours[] = {0x808080, 0xD00000, 0xE0B000, 0xF07000, 0x0060D0,
                                 0x008000, 0x008080, 0x800000, 0x800080, 0x000000};

}  // namespace

QIcon StationIcon() {
    static const QIcon icon = [] {
        QPixmap pixmap = Blank();
        QPainter p(&pixmap);
        p.setPen(QColor(0x404040));
        p.setBrush(QColor(0xC0C0C0));
        p.drawRect(2, 2, 11, 8);  // screen
        p.setBrush(QColor(0x008080));
        p.drawRect(4, 4, 7, 4);
        p.setBrush(QColor(0xC0C0C0));
        p.drawRect(1, 12, 13, 2);  // keyboard
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon EventKindIcon(int image) {
    if (image < 0 || image >= static_cast<int>(std::size(kKindColours)))
        image = 0;
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kKindColours[image]));
    p.drawEllipse(2, 2, 12, 12);
    p.setPen(Qt::white);
    p.drawLine(8, 5, 8, 9);
    p.drawPoint(8, 11);
    return QIcon(pixmap);
}

QIcon EventToolIcon(unsigned command) {
    return shell::CommandIcon(command);
}

QIcon ExportIcon() {
    return shell::CommandIcon(ID_TCPSEQ_EXPORT);
}

}  // namespace monitorsui
