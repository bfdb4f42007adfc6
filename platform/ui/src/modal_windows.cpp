#include "ui/modal_windows.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <atomic>

namespace ui {
namespace {

std::atomic<bool> g_ended{false};

// A menu or a list that has popped up holds the keyboard and the mouse: it goes first.
bool ClosePopups() {
    bool any = false;
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        any = true;
    }
    return any;
}

}  // namespace

bool EndModalWindows() {
    g_ended = true;
    bool any = ClosePopups();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal)
            continue;
        any = true;
        dialog->reject();
        // A dialog whose Cancel refuses to end still ends.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
    return any;
}

bool ModalWindowsEnded() {
    return g_ended;
}

void AllowModalWindows() {
    g_ended = false;
}

}  // namespace ui
