#include "chartsui/history_graph.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "chartsui/chart_colours.h"
#include "core/charts/graph_scales.h"
#include "ui/fonts.h"
#include "ui/messages.h"

namespace chartsui {

using namespace core::charts;

namespace {

constexpr int kHistoryDivisions = 4;

// Win32's Rectangle leaves out the right and bottom edges; Qt's outline takes them in.
void OutlinedBox(QPainter& painter, int left, int top, int right, int bottom) {
    if (right > left && bottom > top)
        painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

QString Clock(int t, bool seconds) {
    char text[16];
    const unsigned h = unsigned(t / 3600 % 24), m = unsigned(t / 60 % 60), s = unsigned(t % 60);
    if (seconds)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02u:%02u", h, m);
    return QString::fromLatin1(text);
}

}  // namespace

void CBarPlot::Draw(QPainter& painter, const ChartRect& plot) const {
    const QRect r = ToQRect(plot);
    qDrawShadePanel(&painter, r, QApplication::palette(), true, 2);
    painter.setPen(QPen(FromColorRef(outlineColour), 1));
    for (int i = 0; i < bars.count; ++i) {
        const BarArea area = BarAreaOf(plot, bars.count, i, bars.values[i], fullScale);
        const int left = static_cast<int>(area.left), right = static_cast<int>(area.right);
        painter.setBrush(FromColorRef(bars.colour));
        OutlinedBox(painter, left, area.top, right, area.bottom);
        painter.setBrush(FromColorRef(groundColour));
        OutlinedBox(painter, left, plot.top + 2, right, area.top);
    }
    painter.setBrush(Qt::NoBrush);
}

void CBarPlot::DrawGrid(QPainter& painter, const ChartRect& plot) const {
    const int quarter = plot.Height() / 4;
    QPen pen(FromColorRef(gridColour), 1);
    painter.setPen(pen);
    painter.drawLine(plot.left + 2, plot.top + 2 * quarter, plot.right - 2, plot.top + 2 * quarter);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    for (int y : {plot.top + quarter, plot.top + 3 * quarter})
        painter.drawLine(plot.left + 2, y, plot.right - 2, y);
}

int CBarPlot::HitTest(const ChartRect& plot, QPoint at) const {
    return core::charts::HitTest(plot, bars, fullScale, {at.x(), at.y()});
}

void CHistoryTimeAxis::Draw(QPainter& painter, const ChartRect& plot, const ChartRect& area,
                            int barCount) const {
    const int cw = painter.fontMetrics().averageCharWidth();
    painter.fillRect(QRect(area.left - 5 * cw, area.top, area.Width() + 10 * cw, area.Height()),
                     ButtonFace());
    if (barCount <= 0)
        return;
    painter.setPen(Qt::black);
    const double bw = (plot.Width() - 4) / static_cast<double>(barCount);
    auto write = [&](int bar, const QString& text) {
        const int x = static_cast<int>(plot.left + 2 + (bar + 0.5) * bw);
        painter.drawText(QRect(x - 5 * cw, area.top, 10 * cw, area.Height()),
                         Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    const int start = state.startHour * 3600 + state.startMinute * 60 + state.startSecond;
    for (int bar = 0; bar < barCount; ++bar) {
        if (state.unit == HISTORY_HOUR)
            write(bar, QString::number(bar));
        else if (bar % 10 == 0 && state.unit == HISTORY_MINUTE)
            write(bar, Clock(state.startHour * 3600 + state.startMinute * 60 + bar * 60, false));
        else if (bar % 10 == 0)
            write(bar, Clock(start + bar, true));
    }
}

CHistoryGraph::CHistoryGraph(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFont(ui::MakeFont("Arial", 9));
    labels_.divisions = kHistoryDivisions;
}

void CHistoryGraph::FillBars(const HistoryViewState& state) {
    if (store_)
        plot_.bars = core::charts::FillBars(state, *store_);
    SetState(state);
}

void CHistoryGraph::Redraw() {
    repaint();
}

GraphLayout CHistoryGraph::Layout() const {
    return LayoutGraph(GraphKind::History, ToChartRect(rect()), kHistoryDivisions);
}

void CHistoryGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ButtonFace());
    painter.setFont(font());
    const GraphLayout layout = Layout();
    plot_.Draw(painter, layout.plot);
    plot_.DrawGrid(painter, layout.plot);
    labels_.fullScale = static_cast<int>(plot_.fullScale);
    labels_.Draw(painter, layout.labels);
    slider_.Draw(painter, layout.slider);
    painter.setFont(font());
    timeAxis_.Draw(painter, layout.plot, layout.timeAxis, plot_.bars.count);
}

void CHistoryGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int bar = plot_.HitTest(Layout().plot, at);
    if (bar >= 0)
        ui::PostMessage(owner_, WM_HISTORY_SELECT, static_cast<ui::WPARAM>(bar), 0);
    slider_.Press(at);
}

void CHistoryGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        slider_.Release();
}

void CHistoryGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setCursor(slider_.OverStrip(at) ? Qt::UpArrowCursor : Qt::ArrowCursor);
    const int bar = plot_.HitTest(Layout().plot, at);
    if (bar >= 0)
        ui::PostMessage(owner_, WM_HISTORY_POINT, static_cast<ui::WPARAM>(bar), 0);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const std::optional<int> p = slider_.Drag(at);
    if (!p)
        return;
    if (const std::optional<GraphScale> scale = ScaleAtPosition(*p))
        plot_.fullScale = scale->fullScale;
    repaint();
}

}  // namespace chartsui
