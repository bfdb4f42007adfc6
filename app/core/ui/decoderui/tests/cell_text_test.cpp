#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <string>

#include "cell_text.h"
#include "ui/fonts.h"

namespace {

// What a cell shows: drawn by the cell font, and by the painter's own aligned text.
struct CellPictures {
    QImage quick;
    QImage painter;
};

// `ratio` is the device pixel ratio of the screen the list is on.
CellPictures Draw(const QFont& font, const QRect& rect, Qt::Alignment align,
                  const std::string& bytes, const QString& text, qreal ratio) {
    const decoderui::CellTextFont cellFont(font);
    CellPictures pictures{
        QImage(qCeil(480 * ratio), qCeil(30 * ratio), QImage::Format_ARGB32_Premultiplied), {}};
    pictures.quick.setDevicePixelRatio(ratio);
    pictures.quick.fill(Qt::white);
    pictures.painter = pictures.quick;
    {
        QPainter painter(&pictures.quick);
        painter.setFont(font);
        painter.setPen(QColor(0x80, 0, 0));
        cellFont.Draw(painter, rect, align, bytes);
    }
    {
        QPainter painter(&pictures.painter);
        painter.setFont(font);
        painter.setPen(QColor(0x80, 0, 0));
        painter.drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
                         text);
    }
    return pictures;
}

TEST(CellText, DrawsThePixelsOfThePaintersAlignedText) {
    struct Text {
        std::string bytes;
        QString text;
    };
    const Text texts[] = {
        {"TCP URG=0 ACK=1 PSH=1 RST=0 SYN=0 FIN=0", "TCP URG=0 ACK=1 PSH=1 RST=0 SYN=0 FIN=0"},
        {"1514", "1514"},
        {"12:00:01.123456", "12:00:01.123456"},
        {"Des...", "Des..."},
        {"\x93\xfa\x96\x7b-PC", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac-PC")},
        {"a\tb", "a\tb"},
    };
    for (const QFont& font : {ui::MakeFont("Courier New", 10), ui::MakeFont("Courier New", 13),
                              ui::MakeFont("Arial", 10)}) {
        for (Qt::Alignment align : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
            for (const Text& text : texts) {
                for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
                    for (int left : {-37, 0, 5}) {
                        for (int width : {30, 77, 150, 400}) {
                            const QRect rect(left, 3, width, 19 + (width & 1));
                            const CellPictures pictures =
                                Draw(font, rect, align, text.bytes, text.text, ratio);
                            EXPECT_EQ(pictures.quick, pictures.painter)
                                << font.family().toStdString() << " " << font.pointSize() << " "
                                << text.bytes << " align " << int(align) << " at " << left << " in "
                                << width << " ratio " << ratio;
                        }
                    }
                }
            }
        }
    }
}

TEST(CellText, MeasuresAsTheFontDoes) {
    for (const QFont& font : {ui::MakeFont("Courier New", 10), ui::MakeFont("Arial", 10)}) {
        const decoderui::CellTextFont cellFont(font);
        const QFontMetrics metrics(font);
        for (const char* text : {"", "W", "TCP URG=0 ACK=1 PSH=1 RST=0 SYN=0 FIN=0", "AVAVAV"})
            EXPECT_EQ(cellFont.Width(text), metrics.horizontalAdvance(QString::fromLatin1(text)))
                << text;
    }
}

}  // namespace
