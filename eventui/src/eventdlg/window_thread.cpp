#include "window_thread.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>

namespace tw::eventdlg {

bool OnWindowThread() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

}  // namespace tw::eventdlg
