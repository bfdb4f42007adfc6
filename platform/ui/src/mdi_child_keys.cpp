#include "ui/mdi_child_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {
namespace {

// +1 for the next child, -1 for the one before, 0 for any other key.
int StepOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier && !shift)
        return 0;
    switch (key.key()) {
        case Qt::Key_Tab:
            return shift ? -1 : 1;
        case Qt::Key_Backtab:
            return shift ? -1 : 0;
        case Qt::Key_F6:
            return shift ? -1 : 1;
        default:
            return 0;
    }
}

// Sees the keys before the area does: its own Ctrl+Tab goes back to the child active before.
class ChildStepper : public QObject {
  public:
    explicit ChildStepper(QMdiArea& area) : QObject(&area), area_(area) {
        qApp->installEventFilter(this);
    }

    // Only a key no shortcut took (a sheet's Ctrl+Tab turns its pages).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const int step = StepOf(*static_cast<QKeyEvent*>(event));
        if (step == 0 || !widget || widget->window() != area_.window() ||
            QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        Step(step);
        return true;
    }

  private:
    void Step(int step) {
        QList<QMdiSubWindow*> children = area_.subWindowList(QMdiArea::CreationOrder);
        children.removeIf([](QMdiSubWindow* child) { return child->isHidden(); });
        if (children.isEmpty())
            return;
        const qsizetype count = children.size();
        const qsizetype at = children.indexOf(area_.activeSubWindow());
        const qsizetype next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        area_.setActiveSubWindow(children[next]);
    }

    QMdiArea& area_;
};

}  // namespace

void StepChildrenWithKeys(QMdiArea& area) {
    new ChildStepper(area);
}

}  // namespace ui
