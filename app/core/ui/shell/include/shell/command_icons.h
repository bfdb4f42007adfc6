#pragma once

#include <QColor>
#include <QIcon>

#include "win/types.h"

namespace shell {

// A 16 x 16 toolbar picture drawn in code: a coloured tile with a short mark.
QIcon GlyphIcon(QRgb colour, const char* glyph);
// The toolbar's 16 x 16 pictures, drawn in code.
QIcon CommandIcon(win::UINT id);
// The program's own picture, for its windows.
QIcon ApplicationIcon();

}  // namespace shell
