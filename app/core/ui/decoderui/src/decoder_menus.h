#pragma once

#include <QIcon>
#include <QList>
#include <vector>

#include "win/types.h"

class QAction;
class QMenu;
class QWidget;

namespace shell {
class CMainFrame;
}

namespace decoderui {

constexpr win::UINT kToolSeparator = 0;

// Toolbar 135, left to right; 0 is a separator.
extern const std::vector<win::UINT> kDecoderToolBar;

// The command's menu text ("&" before the access key).
const char* CommandText(win::UINT id);
// Whether the command shows its state checked: a check mark in a menu, a pressed button in a bar.
bool IsCheckable(win::UINT id);

// The command's picture, as every bar and menu of the program shows it.
QIcon DecoderCommandIcon(win::UINT id);

// Menu 129: shown in the main frame while a decoder window is active. Made once per frame.
std::vector<QMenu*> DecoderMenus(shell::CMainFrame& frame);

}  // namespace decoderui
