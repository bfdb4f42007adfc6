#pragma once

#include <QApplication>

// The test program's main makes the one QApplication before any test runs.
inline QApplication& TestApp() {
    return *static_cast<QApplication*>(QApplication::instance());
}
