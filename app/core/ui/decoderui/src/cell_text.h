#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QRect>
#include <array>
#include <string_view>
#include <vector>

#include "core/decoder/text_cut.h"

class QPainter;

namespace decoderui {

// The summary list's font, measured and drawn the cheap way where that gives the same pixels.
// Where the font draws printable ASCII as the sum of its characters' advances (a fixed-pitch
// font without kerning), such a text is measured from a table of advances and drawn as a run of
// known glyphs, with no shaping; any other text, and any other font, goes through the font.
class CellTextFont final : public core::TextWidthMeasure {
  public:
    explicit CellTextFont(const QFont& font);

    const QFont& Font() const { return font_; }
    int Width(std::string_view text) const override;
    // Draws one line of `bytes` (display code page) in `rect`, vertically centred, as
    // QPainter::drawText with the alignment and Qt::TextSingleLine would, in the painter's pen;
    // the painter is left as it was.
    void Draw(QPainter& painter, const QRect& rect, Qt::Alignment align,
              std::string_view bytes) const;

  private:
    bool Quick(std::string_view text) const;
    qreal AsciiSum(std::string_view text) const;
    void DrawGlyphs(QPainter& painter, QPointF baseline, std::string_view text) const;

    QFont font_;
    QFontMetrics metrics_;
    QFontMetricsF exact_;
    QRawFont raw_;
    std::array<qreal, 128> advances_{};
    std::array<quint32, 128> glyphs_{};
    bool additive_ = false;
    mutable QGlyphRun run_;
    mutable std::vector<quint32> glyphIndexes_;
    mutable std::vector<QPointF> glyphPositions_;
};

}  // namespace decoderui
