#pragma once

#include "tw/export.h"

namespace ui {

// Puts the Qt message boxes, file dialogs, event pump and beep in place for the whole process;
// the program calls it once its QApplication exists. Boxes and dialogs asked for from another
// thread are shown on the GUI thread while the caller waits.
TW_API void InstallQtPresenter();

}  // namespace ui
