#include <QMenu>
#include <QMenuBar>
#include <initializer_list>

#include "monitors/monitor_frames.h"
#include "monitors/network_window.h"
#include "monitorsui/monitor_windows.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"

namespace monitorsui {
namespace {

struct MenuItem {
    win::UINT id;      // 0: a separator
    const char* text;  // null: the main frame's own command
    const char* prompt = "";
};

// A menu of this window type, made once in the main frame and shown again at each activation.
QMenu* OwnMenu(shell::CMainFrame& frame, const char* name, const char* title,
               std::initializer_list<MenuItem> items) {
    if (auto* made = frame.findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
        return made;
    auto* menu = new QMenu(title, &frame);
    menu->setObjectName(name);
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (!item.text) {
            if (QAction* action = frame.ActionOf(item.id))
                menu->addAction(action);
        } else {
            QAction* action = frame.Router().MakeAction(item.id, item.text, menu);
            action->setStatusTip(item.prompt);
            menu->addAction(action);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [&frame, menu] { frame.Router().UpdateActions(menu->actions()); });
    return menu;
}

// The main frame's own menu of that title.
QMenu* MainMenu(shell::CMainFrame& frame, const char* title) {
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (menu->title() == title)
            return menu;
    }
    return nullptr;
}

// The window type's own menus where `own` says, the main frame's others around them.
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

QMenu* StationFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "StationFileMenu", "&File",
                   {{monitors::ID_STATION_EXPORT, "&Export", monitors::EXPORT_PROMPT},
                    {monitors::ID_STATION_RESET, "&Reset"},
                    {0, ""},
                    {shell::ID_APP_EXIT, nullptr}});
}

QMenu* EventFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "EventFileMenu", "&File",
                   {{ui::ID_FILE_OPEN, nullptr}, {0, ""}, {shell::ID_APP_EXIT, nullptr}});
}

QMenu* EventMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "EventMenu", "&Event",
                   {{monitors::ID_SET_EVENT_SETTINGS, "&Set Event Settings"},
                    {monitors::ID_CLEAR_EVENT_LOGS, "&Clear Event Logs"}});
}

}  // namespace

void RegisterMonitorWindows(shell::CQuendleApp& app) {
    core::CaptureEngine& engine = app.m_Engine;
    app.SetTemplateFactories(
        monitors::STATION_TEMPLATE_ID,
        {[&engine] { return new CStationDoc(engine); }, [&app] { return new CStationFrm(app); },
         [&engine] { return new CStationWnd(engine); },
         [](QWidget* owner) { return MonitorMenus(owner, StationFileMenu, nullptr); }});
    app.SetTemplateFactories(
        monitors::EVENT_TEMPLATE_ID,
        {[] { return new CEventDoc; }, [&app] { return new CEventFrm(app); },
         [&engine] { return new CEventWnd(engine); },
         [](QWidget* owner) { return MonitorMenus(owner, EventFileMenu, EventMenu); }});
}

}  // namespace monitorsui
