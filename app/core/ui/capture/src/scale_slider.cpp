#include "captureui/scale_slider.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QPalette>

#include "captureui/colours.h"
#include "core/capture_panel/panel_controls.h"

namespace captureui {

void CScaleSlider::Draw(QPainter& painter, const QRect& strip, const QPalette& palette) {
    strip_ = strip;
    const QColor face = palette.color(QPalette::Button);
    painter.fillRect(strip, face);
    painter.setPen(QPen(FromColorRef(core::capture_panel::COLOUR_OFF), 1));
    const int middle = strip.left() + strip.width() / 2;
    painter.drawLine(middle, strip.top(), middle, strip.bottom());
    painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
    painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
    const core::charts::ChartRect knob = core::charts::SliderKnob(
        {strip.left(), strip.top(), strip.left() + strip.width(), strip.top() + strip.height()},
        position_);
    const QBrush knobFill(face);
    qDrawWinButton(&painter, ToQRect(knob), palette, false, &knobFill);
}

}  // namespace captureui
