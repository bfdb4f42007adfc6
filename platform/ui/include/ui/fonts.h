#pragma once

#include <QFont>
#include <QString>

#include "tw/export.h"

// The windows name the fonts of the original desktop; each maps to an installed
// metric-compatible family, so that widths and heights measured from the font stay close to
// the ones the layouts were drawn for.
namespace ui {

// "Courier New" -> "Liberation Mono", "Arial" and "MS Sans Serif" -> "Liberation Sans"; any
// other name is kept.
TW_API QString MappedFontFamily(const QString& family);

// The named font at the given size in points (8 points is the size of an "8" in a dialog).
TW_API QFont MakeFont(const QString& family, double points, bool bold = false);

}  // namespace ui
