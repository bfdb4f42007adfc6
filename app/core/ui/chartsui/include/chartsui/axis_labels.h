#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>

#include "core/charts/graph_layout.h"

namespace chartsui {

// The value labels beside a chart, from the minimum at the chart's bottom to the full scale at
// its top.
class CAxisLabels {
  public:
    CAxisLabels();

    void Draw(QPainter& painter, const core::charts::ChartRect& area);

    int fullScale = 1000;
    int minimum = 0;
    int divisions = 5;
    QColor groundColour;
    QColor textColour = Qt::black;
    QFont font;
};

}  // namespace chartsui
