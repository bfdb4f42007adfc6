#pragma once

#include <QColor>
#include <QPainter>
#include <optional>

#include "core/charts/graph_layout.h"

namespace chartsui {

// The small vertical slider beside a chart with which the full scale is dragged. It only paints
// and tracks the drag; its owner takes the mouse and applies the scale table.
class CScaleSlider {
  public:
    CScaleSlider();

    void Draw(QPainter& painter, const core::charts::ChartRect& strip);

    // A press inside the last drawn strip starts a drag.
    bool Press(QPoint at);
    void Release() { dragging_ = false; }
    // The new position while dragging with the pointer between the strip's top and bottom.
    std::optional<int> Drag(QPoint at);
    bool OverStrip(QPoint at) const;

    int position = 10;
    QColor stripColour;
    QColor knobColour;
    core::charts::ChartRect strip;
    bool dragging_ = false;
};

}  // namespace chartsui
