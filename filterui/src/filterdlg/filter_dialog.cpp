#include "filterui/filter_dialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <cstring>

#include "filterui/filterdlg/filter_ctl.h"
#include "netutil/pump.h"
#include "ui/code_page.h"
#include "win/ui.h"

namespace {

bool OnWindowThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

}  // namespace

int FilterDlg(const char* caption, FilterSettings* record) {
    // Widgets live on the thread of the windows only.
    if (!record || !qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnWindowThread())
        return 0;
    try {
        int result = 0;
        {
            tw::filterdlg::CFilterCtl sheet(ui::FromAnsi(caption ? caption : ""), MainWindow());
            sheet.Load(*record);
            const int ended = sheet.DoModal();
            DspDelay();
            if (ended == win::IDOK) {
                std::memcpy(record, &sheet.Working(), sizeof *record);
                result = 1;
            }
        }
        return result;
    } catch (...) {
        return 0;
    }
}
