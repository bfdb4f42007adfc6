#include "cell_text.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QString>
#include <string>

#include "ui/code_page.h"

namespace decoderui {
namespace {

bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

}  // namespace

CellTextFont::CellTextFont(const QFont& font)
    : font_(font), metrics_(font), exact_(font), raw_(QRawFont::fromFont(font)) {
    run_.setRawFont(raw_);
    if (!QFontInfo(font).fixedPitch() || !raw_.isValid())
        return;
    QString printable;
    for (char c = 0x20; c < 0x7F; ++c) {
        const auto index = static_cast<unsigned char>(c);
        const QChar ch(c);
        int count = 1;
        if (!raw_.glyphIndexesForChars(&ch, 1, &glyphs_[index], &count) || count != 1)
            return;
        advances_[index] = exact_.horizontalAdvance(ch);
        printable += ch;
    }
    // The font must round the sum of the advances, not each one, as the table does.
    const std::string bytes = printable.toStdString();
    additive_ =
        metrics_.horizontalAdvance(printable) == qRound(AsciiSum(bytes)) &&
        metrics_.horizontalAdvance(printable + printable) == qRound(AsciiSum(bytes + bytes));
}

bool CellTextFont::Quick(std::string_view text) const {
    return additive_ && IsPrintableAscii(text);
}

qreal CellTextFont::AsciiSum(std::string_view text) const {
    qreal width = 0;
    for (char c : text)
        width += advances_[static_cast<unsigned char>(c)];
    return width;
}

int CellTextFont::Width(std::string_view text) const {
    if (Quick(text))
        return qRound(AsciiSum(text));
    return metrics_.horizontalAdvance(ui::FromAnsi(text));
}

void CellTextFont::DrawGlyphs(QPainter& painter, QPointF baseline, std::string_view text) const {
    // The run reads the kept arrays in place: no lists made for a cell.
    if (glyphIndexes_.size() < text.size()) {
        glyphIndexes_.resize(text.size());
        glyphPositions_.resize(text.size());
    }
    qreal x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto index = static_cast<unsigned char>(text[i]);
        glyphIndexes_[i] = glyphs_[index];
        glyphPositions_[i] = QPointF(x, 0);
        x += advances_[index];
    }
    run_.setRawData(glyphIndexes_.data(), glyphPositions_.data(), static_cast<int>(text.size()));
    painter.drawGlyphRun(baseline, run_);
}

void CellTextFont::Draw(QPainter& painter, const QRect& rect, Qt::Alignment align,
                        std::string_view bytes) const {
    if (Quick(bytes)) {
        const qreal width = AsciiSum(bytes);
        qreal x = rect.x();
        if (align & Qt::AlignRight)
            x += rect.width() - width;
        else if (align & Qt::AlignHCenter)
            x += (rect.width() - width) / 2;
        const qreal top = rect.y() + (rect.height() - (exact_.ascent() + exact_.descent())) / 2;
        const QPointF baseline(x, top + exact_.ascent());
        // Glyphs left of the device's edge are rounded another way by a glyph run, and so are
        // glyphs on a scaled device (a screen of another pixel ratio): those go through the font.
        const QTransform& device = painter.deviceTransform();
        if (device.type() <= QTransform::TxTranslate && device.map(baseline).x() >= 0) {
            if (width <= rect.width()) {
                DrawGlyphs(painter, baseline, bytes);
                return;
            }
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            DrawGlyphs(painter, baseline, bytes);
            painter.restore();
            return;
        }
    }
    painter.save();
    painter.setFont(font_);
    painter.drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
                     ui::FromAnsi(bytes));
    painter.restore();
}

}  // namespace decoderui
