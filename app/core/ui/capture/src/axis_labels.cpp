#include "captureui/axis_labels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "core/charts/graph_layout.h"
#include "ui/fonts.h"

namespace captureui {

CAxisLabels::CAxisLabels() : font_(ui::MakeFont("Arial", 9)) {}

void CAxisLabels::Draw(QPainter& painter, const QRect& rect, const QPalette& palette) const {
    painter.setFont(font_);
    const int line = QFontMetrics(font_).height();
    painter.fillRect(QRect(rect.left(), rect.top() - line, rect.width(), rect.height() + 2 * line),
                     palette.color(QPalette::Button));
    painter.setPen(Qt::black);
    const int bottom = rect.top() + rect.height();
    for (const core::charts::AxisLabel& label :
         core::charts::AxisLabelsFor(rect.top(), bottom, fullScale_, minimum_, divisions_)) {
        const QRect box(rect.left(), label.y - line / 2, rect.width(), line);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(label.text));
    }
}

}  // namespace captureui
