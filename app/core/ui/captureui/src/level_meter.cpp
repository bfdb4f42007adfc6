#include "captureui/level_meter.h"

#include <qdrawutil.h>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "captureui/colours.h"
#include "core/charts/graph_scales.h"
#include "core/number_text.h"
#include "ui/fonts.h"

namespace captureui {

using namespace core::capture_panel;

CLevelMeter::CLevelMeter(QWidget* parent) : QWidget(parent), font_(ui::MakeFont("Arial", 9)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    slider_.position = METER_FIRST_POSITION;
    labels_.fullScale = static_cast<int>(fullScale_);
}

void CLevelMeter::SetValue(uint32_t value) {
    if (value == value_ && percent_ == MeterFillPercent(value, fullScale_))
        return;
    value_ = value;
    valueText_ = QString::fromStdString(core::CommaText(value));
    percent_ = MeterFillPercent(value, fullScale_);
    update();
}

MeterLayout CLevelMeter::Layout() const {
    return LayoutMeter({0, 0, width(), height()}, QFontMetrics(font_).height());
}

void CLevelMeter::DrawBar(QPainter& painter, const QRect& bar) {
    const int bottom = bar.top() + bar.height();
    const int n = MeterSegmentCount(bar.height());
    for (int i = 0; i < n; ++i) {
        const int centre = bottom - METER_SEGMENT_PITCH * i;
        if (centre - 1 < 0)
            break;
        painter.fillRect(QRect(bar.left(), centre - 1, bar.width(), 3),
                         FromColorRef(MeterSegmentColour(i, n, percent_)));
    }
}

void CLevelMeter::DrawValueBox(QPainter& painter, const QRect& box) {
    const QBrush face(palette().color(QPalette::Button));
    qDrawWinPanel(&painter, box, palette(), true, &face);
    const int inset = QFontMetrics(font_).averageCharWidth() / 2;
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(0, 0, -inset, 0),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, valueText_);
}

void CLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const MeterLayout layout = Layout();
    DrawBar(painter, ToQRect(layout.bar));
    DrawValueBox(painter, ToQRect(layout.valueBox));
    slider_.Draw(painter, layout.slider);
    labels_.Draw(painter, layout.labels);
}

bool CLevelMeter::OverStrip(const QPoint& point) const {
    return ToQRect(Layout().slider).contains(point);
}

void CLevelMeter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OverStrip(event->position().toPoint()))
        slider_.dragging_ = true;
}

void CLevelMeter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        slider_.Release();
}

void CLevelMeter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (OverStrip(point))
        setCursor(Qt::UpArrowCursor);
    else
        unsetCursor();
    if (!slider_.dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const core::charts::ChartRect strip = Layout().slider;
    const auto position = core::charts::SliderPositionAt(point.y(), strip.top, strip.bottom);
    if (!position)
        return;
    slider_.position = *position;
    if (const auto scale = core::charts::ScaleAtPosition(*position)) {
        fullScale_ = scale->fullScale;
        labels_.fullScale = static_cast<int>(scale->fullScale);
        labels_.divisions = scale->divisions;
        percent_ = MeterFillPercent(value_, fullScale_);
    }
    update();
}

}  // namespace captureui
