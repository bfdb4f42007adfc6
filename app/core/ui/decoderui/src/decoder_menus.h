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

// The command's toolbar picture: the main frame's own, else a tile with the text's first letter.
QIcon DecoderCommandIcon(win::UINT id);

// Menu 129: shown in the main frame while a decoder window is active. Made once per frame.
std::vector<QMenu*> DecoderMenus(shell::CMainFrame& frame);

}  // namespace decoderui
