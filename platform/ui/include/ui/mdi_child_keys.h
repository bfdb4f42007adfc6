#pragma once

#include "tw/export.h"

class QMdiArea;

namespace ui {

// Ctrl+Tab and Ctrl+F6 in the window of `area` activate the next child window in the order
// they were opened, Ctrl+Shift+Tab and Ctrl+Shift+F6 the one before, round the end; each press
// steps on from the active child, whether Ctrl was let go between or not. A shortcut of the
// focused window for the same keys goes first.
TW_API void StepChildrenWithKeys(QMdiArea& area);

}  // namespace ui
