#include "chartsui/traffic_graph.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "chartsui/chart_colours.h"
#include "core/charts/graph_scales.h"
#include "ui/fonts.h"

namespace chartsui {

using namespace core::charts;

void CTrafficGrid::Draw(QPainter& painter, const ChartRect& plot, int seconds,
                        int divisions) const {
    painter.setPen(QPen(FromColorRef(colour), 1));
    for (int x : TrafficGridColumns(plot, seconds))
        painter.drawLine(x, plot.top + 2, x, plot.bottom - 2);
    if (divisions <= 0)
        return;
    const int step = plot.Height() / divisions;
    for (int i = 1; i < divisions; ++i)
        painter.drawLine(plot.left + 2, plot.top + i * step, plot.right - 2, plot.top + i * step);
}

void CTrafficLine::Draw(QPainter& painter, const ChartRect& plot, uint32_t ringPos) const {
    if (!ring || length != static_cast<int>(core::HISTORY_RING_SIZE))
        return;
    const auto points = TrafficLinePoints(plot, ring, ringPos, fullScale, kilobytes);
    QPolygon polygon(static_cast<int>(points.size()));
    for (int i = 0; i < polygon.size(); ++i)
        polygon.setPoint(i, points[i].x, points[i].y);
    painter.setPen(QPen(FromColorRef(colour), 1));
    painter.drawPolyline(polygon);
}

void CTrafficPlot::Draw(QPainter& painter, const ChartRect& plot, int seconds, int divisions,
                        uint32_t ringPos) const {
    const QRect r = ToQRect(plot);
    painter.fillRect(r, FromColorRef(groundColour));
    qDrawShadePanel(&painter, r, QApplication::palette(), true, 2);
    grid.Draw(painter, plot, seconds, divisions);
    line.Draw(painter, plot, ringPos);
}

void CTrafficTimeAxis::Draw(QPainter& painter, const ChartRect& plot, const ChartRect& area,
                            const TimeFields& now) const {
    const int cw = painter.fontMetrics().averageCharWidth();
    painter.fillRect(QRect(area.left - 5 * cw, area.top, area.Width() + 10 * cw, area.Height()),
                     ButtonFace());
    painter.setPen(Qt::black);
    for (const auto& label : TrafficTimeLabels(plot, now))
        painter.drawText(QRect(label.x - 10 * cw, area.top, 21 * cw, area.Height()),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(label.text));
}

CTrafficGraph::CTrafficGraph(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFont(ui::MakeFont("Arial", 9));
}

void CTrafficGraph::SetRing(const uint32_t* ring, int length, bool kilobytes) {
    plot_.line.ring = ring;
    plot_.line.length = length;
    plot_.line.kilobytes = kilobytes;
}

GraphLayout CTrafficGraph::Layout() const {
    return LayoutGraph(GraphKind::Traffic, ToChartRect(rect()), divisions_);
}

void CTrafficGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const GraphLayout layout = Layout();
    plot_.line.fullScale = labels_.fullScale;
    plot_.Draw(painter, layout.plot, now_.second, divisions_, ringPos_);
    labels_.divisions = divisions_;
    labels_.Draw(painter, layout.labels);
    slider_.Draw(painter, layout.slider);
    painter.setFont(font());
    timeAxis_.Draw(painter, layout.plot, layout.timeAxis, now_);
}

void CTrafficGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        slider_.Press(event->position().toPoint());
}

void CTrafficGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        slider_.Release();
}

void CTrafficGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setCursor(slider_.OverStrip(at) ? Qt::UpArrowCursor : Qt::ArrowCursor);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const std::optional<int> p = slider_.Drag(at);
    if (!p)
        return;
    if (const std::optional<GraphScale> scale = ScaleAtPosition(*p)) {
        labels_.fullScale = static_cast<int>(scale->fullScale);
        divisions_ = scale->divisions;
    }
    repaint();
}

}  // namespace chartsui
