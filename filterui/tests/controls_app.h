#pragma once

#include <QApplication>
#include <QCoreApplication>

// The controls' tests need a QApplication; the first test that asks makes the one the
// program keeps.
inline void EnsureControlsApp() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "filterui_controls_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
