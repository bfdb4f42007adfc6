#pragma once

#include "tw/export.h"

namespace ui {

// From now on every dialog, sheet, wizard and message box keeps the size it first shows with, and
// says so to the window manager (equal minimum and maximum size: no sizing border, no maximise).
// File choosers and print dialogs stay sizable. Once per process, after the QApplication exists.
TW_API void KeepDialogsFixed();

}  // namespace ui
