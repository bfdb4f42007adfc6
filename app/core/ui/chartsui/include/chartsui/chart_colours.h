#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

#include "core/charts/graph_layout.h"

namespace chartsui {

// A colour value of the form 0x00BBGGRR.
inline QColor FromColorRef(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline core::charts::ChartRect ToChartRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QRect ToQRect(const core::charts::ChartRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The system's button-face colour.
QColor ButtonFace();

}  // namespace chartsui
