#pragma once

class QWidget;

namespace tw::eventdlg {

// Widgets may be made here: a QApplication exists and this is its thread.
bool OnWindowThread();

// The program's main window when one is shown, to own the dialogs; else nullptr.
QWidget* MainWindow();

}  // namespace tw::eventdlg
