#include "chartsui/pie_chart.h"

#include <qdrawutil.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QPainter>
#include <span>

#include "chartsui/chart_colours.h"

namespace chartsui {

using namespace core::charts;

CPieChart::CPieChart(QWidget* parent) : QWidget(parent) {}

bool CPieChart::SetValues(QAbstractItemModel* list, const uint64_t* values, int n) {
    if (!values || n <= 0)
        return false;
    const std::optional<PieValues> pie =
        PieShares(std::span<const uint64_t>(values, static_cast<size_t>(n)));
    if (!pie)
        return false;
    for (int row = 0; list && row < static_cast<int>(pie->counts.size()); ++row) {
        if (row >= list->rowCount() || list->columnCount() < 3)
            break;
        list->setData(list->index(row, 1), QString::fromStdString(pie->counts[row]));
        list->setData(list->index(row, 2), QString::fromStdString(pie->shares[row]));
    }
    SetSlices(pie->slices);
    return true;
}

void CPieChart::SetSlices(const std::vector<PieSlice>& slices) {
    slices_ = slices;
}

void CPieChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(groundColour_));
    qDrawShadePanel(&painter, rect(), QApplication::palette(), true, 2);
    const QRect square = ToQRect(PieSquare(ToChartRect(rect())));
    // Both count degrees counter-clockwise from three o'clock; Qt in sixteenths.
    for (const PieArc& arc : PieArcs(slices_)) {
        painter.setBrush(FromColorRef(arc.colour));
        painter.drawPie(square, arc.startDegrees * 16, arc.spanDegrees * 16);
    }
}

}  // namespace chartsui
