#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

// Modal dialogs run their own event loop; a test reaches into one by arranging, before it
// opens, what to do once it is the active modal window. A dialog that never shows up fails the
// test and any other modal dialog is closed; one left open after the action is closed too, so
// a test never hangs.
template <typename Dialog>
void WhenModal(std::function<void(Dialog&)> action, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<Dialog*>(modal)) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
            // An action that left its dialog open would leave the test waiting for ever.
            QTimer::singleShot(timeoutMs, [open = QPointer<QDialog>(dialog)] {
                if (!open || !open->isVisible())
                    return;
                ADD_FAILURE() << "the dialog was left open";
                open->reject();
            });
            return;
        }
        if (clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the expected dialog never became modal";
        if (auto* other = qobject_cast<QDialog*>(modal))
            other->reject();
    });
    timer->start();
}
