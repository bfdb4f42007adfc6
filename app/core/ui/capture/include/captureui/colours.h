#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

#include "core/charts/graph_layout.h"

namespace captureui {

// A colour value 0x00BBGGRR.
inline QColor FromColorRef(uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A rectangle whose right and bottom lie just outside it.
inline QRect ToQRect(const core::charts::ChartRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace captureui
