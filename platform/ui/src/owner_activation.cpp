#include "ui/owner_activation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace ui {
namespace {

// The owner itself when it is still shown, else the nearest shown window that owns it.
QWidget* ShownOwner(QWidget* owner) {
    for (QWidget* w = owner; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible() && !w->isMinimized())
            return w;
    }
    return nullptr;
}

// The manager may hand the keyboard to no window when a modal window goes (a box and then the
// sheet that showed it, one right after the other): the owner asks for it back.
void ActivateOwner(const QPointer<QWidget>& owner, const QPointer<QWidget>& closed) {
    QWidget* target = ShownOwner(owner.data());
    if (!target)
        return;
    QWidget* active = QApplication::activeWindow();
    if (active == target || (active && active != closed.data() && active->isVisible()))
        return;
    target->activateWindow();
}

class OwnerActivator : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isModal())
            return false;
        QWidget* parent = dialog->parentWidget();
        QPointer<QWidget> owner = parent ? parent->window() : nullptr;
        QPointer<QWidget> closed = dialog;
        // After the hide has been handled, when the focus it gave up has gone somewhere or not.
        QTimer::singleShot(0, this, [owner, closed] { ActivateOwner(owner, closed); });
        return false;
    }
};

}  // namespace

void ReturnFocusToOwners() {
    static QPointer<QObject> activator;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || activator)
        return;
    activator = new OwnerActivator(app);
    app->installEventFilter(activator);
}

}  // namespace ui
