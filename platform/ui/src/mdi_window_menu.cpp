#include "ui/mdi_window_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace ui {
namespace {

constexpr const char* kListed = "ChildWindowList";

void Refill(QMenu& menu, QMdiArea& area) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == kListed) {
            menu.removeAction(action);
            delete action;
        }
    }
    const QList<QMdiSubWindow*> children = area.subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow* child : children) {
        if (child->isHidden())
            continue;
        if (number == 0)
            menu.addSeparator()->setObjectName(kListed);
        ++number;
        // Only one digit can be typed to choose an entry.
        const QString text = number < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2");
        QString title = child->windowTitle();
        title.replace('&', "&&");
        QAction* action = menu.addAction(text.arg(number).arg(title));
        action->setObjectName(kListed);
        action->setCheckable(true);
        action->setChecked(child == area.activeSubWindow());
        QObject::connect(action, &QAction::triggered, &area,
                         [&area, window = QPointer<QMdiSubWindow>(child)] {
                             if (window)
                                 area.setActiveSubWindow(window);
                         });
    }
}

}  // namespace

void ListChildWindows(QMenu& menu, QMdiArea& area) {
    if (menu.property(kListed).toBool())
        return;
    menu.setProperty(kListed, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &area, [&menu, &area] { Refill(menu, area); });
}

}  // namespace ui
