#pragma once

#include <QMenu>
#include <initializer_list>
#include <vector>

#include "win/types.h"

namespace shell {
class CMainFrame;
}

namespace monitorsui {

// Where the framework's recent-file list stands.
inline constexpr win::UINT RECENT_FILES = 0xFFFFFFFF;

struct MenuItem {
    win::UINT id;      // 0: a separator
    const char* text;  // null: the main frame's own command
    const char* prompt = "";
};

// A menu of a window type, made once in the main frame and shown again at each activation.
QMenu* OwnMenu(shell::CMainFrame& frame, const char* name, const char* title,
               std::initializer_list<MenuItem> items);
// The main frame's own menu of that title.
QMenu* MainMenu(shell::CMainFrame& frame, const char* title);
// The window type's File menu and, after View, its own menu; the main frame's others around.
std::vector<QMenu*> MonitorMenus(QWidget* owner, QMenu* (*file)(shell::CMainFrame&),
                                 QMenu* (*own)(shell::CMainFrame&) = nullptr);

}  // namespace monitorsui
