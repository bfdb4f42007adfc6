#include <qdrawutil.h>
#include <QApplication>
#include <QPalette>

#include "chartsui/axis_labels.h"
#include "chartsui/chart_colours.h"
#include "chartsui/scale_slider.h"
#include "core/charts/graph_scales.h"
#include "ui/fonts.h"

namespace chartsui {

using core::charts::ChartRect;

QColor ButtonFace() {
    return QApplication::palette().color(QPalette::Button);
}

CScaleSlider::CScaleSlider() : stripColour(ButtonFace()), knobColour(ButtonFace()) {}

void CScaleSlider::Draw(QPainter& painter, const ChartRect& area) {
    strip = area;
    const QRect r = ToQRect(area);
    painter.fillRect(r, stripColour);
    painter.setPen(QPen(FromColorRef(0x3C3C3C), 1));
    const int middle = area.left + area.Width() / 2;
    painter.drawLine(middle, area.top, middle, area.bottom);
    painter.drawLine(area.left, area.top, area.right, area.top);
    painter.drawLine(area.left, area.bottom, area.right, area.bottom);
    const QRect knob = ToQRect(core::charts::SliderKnob(area, position));
    painter.fillRect(knob, knobColour);
    qDrawShadePanel(&painter, knob, QApplication::palette(), false, 1);
}

bool CScaleSlider::OverStrip(QPoint at) const {
    return at.x() >= strip.left && at.x() < strip.right && at.y() >= strip.top &&
           at.y() < strip.bottom;
}

bool CScaleSlider::Press(QPoint at) {
    dragging_ = OverStrip(at);
    return dragging_;
}

std::optional<int> CScaleSlider::Drag(QPoint at) {
    if (!dragging_)
        return std::nullopt;
    const std::optional<int> p = core::charts::SliderPositionAt(at.y(), strip.top, strip.bottom);
    if (p)
        position = *p;
    return p;
}

CAxisLabels::CAxisLabels() : groundColour(ButtonFace()), font(ui::MakeFont("Arial", 9)) {}

void CAxisLabels::Draw(QPainter& painter, const ChartRect& area) {
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    painter.fillRect(QRect(area.left, area.top - line, area.Width(), area.Height() + 2 * line),
                     groundColour);
    painter.setPen(textColour);
    for (const auto& label :
         core::charts::AxisLabelsFor(area.top, area.bottom, fullScale, minimum, divisions))
        painter.drawText(QRect(area.left, label.y - line / 2, area.Width(), line),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(label.text));
}

}  // namespace chartsui
