#pragma once

#include <QApplication>

// One QApplication for the whole test program, made on first use. It is never destroyed:
// tearing it down among the exit handlers races Qt's own globals.
inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
