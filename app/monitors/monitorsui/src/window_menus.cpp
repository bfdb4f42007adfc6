#include "window_menus.h"

#include <QMenuBar>

#include "shell/command_icons.h"
#include "shell/main_frame.h"
#include "ui/recent_files.h"

namespace monitorsui {

QMenu* OwnMenu(shell::CMainFrame& frame, const char* name, const char* title,
               std::initializer_list<MenuItem> items) {
    if (auto* made = frame.findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
        return made;
    auto* menu = new QMenu(title, &frame);
    menu->setObjectName(name);
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id == RECENT_FILES) {
            ui::AddRecentFileItems(*menu, frame.Router());
        } else if (!item.text) {
            if (QAction* action = frame.ActionOf(item.id))
                menu->addAction(action);
        } else {
            QAction* action = frame.Router().MakeAction(item.id, item.text, menu);
            // Without a prompt of its own the status bar shows the item's text.
            action->setStatusTip(item.prompt && *item.prompt ? QString(item.prompt)
                                                             : QString(item.text).remove('&'));
            action->setIcon(shell::CommandIcon(item.id));
            menu->addAction(action);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [&frame, menu] { frame.Router().UpdateActions(menu->actions()); });
    return menu;
}

QMenu* MainMenu(shell::CMainFrame& frame, const char* title) {
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (menu->title() == title)
            return menu;
    }
    return nullptr;
}

std::vector<QMenu*> MonitorMenus(QWidget* owner, QMenu* (*file)(shell::CMainFrame&),
                                 QMenu* (*own)(shell::CMainFrame&)) {
    auto* frame = dynamic_cast<shell::CMainFrame*>(owner);
    if (!frame)
        return {};
    std::vector<QMenu*> menus{file(*frame), MainMenu(*frame, "&View")};
    if (own)
        menus.push_back(own(*frame));
    for (const char* title : {"&Monitor", "&Configuration", "&Window", "&Help"})
        menus.push_back(MainMenu(*frame, title));
    std::erase(menus, nullptr);
    return menus;
}

}  // namespace monitorsui
