#pragma once

#include "tw/export.h"

namespace ui {

// From now on, when a modal dialog, sheet or message box closes and no window of the program
// has the keyboard, the window that opened it gets it back (or, when that has gone too, the
// nearest of its owners still shown). Once per process, after the QApplication exists.
TW_API void ReturnFocusToOwners();

}  // namespace ui
