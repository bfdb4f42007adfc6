#pragma once

#include <QIcon>
#include <QString>

#include "win/types.h"

namespace shell {

// Where a picture comes from: a name of the desktop's icon theme (freedesktop naming) and, for
// pictures no theme names, one of the program's own drawings (an SVG file of its resources).
struct Picture {
    const char* themeName;
    const char* drawing;
};

// The picture of a command, or nullptr when the command has none (check and radio items).
const Picture* CommandPicture(win::UINT id);
// The resource path of one of the program's drawings, e.g. ":/icons/decoder.svg".
QString DrawingPath(const char* drawing);
// The theme's picture when the theme has the name, else the drawing.
QIcon PictureIcon(const Picture& picture);
// The picture of a command (null when it has none); tool tips and prompts stay the action's.
QIcon CommandIcon(win::UINT id);
// One of the program's own drawings.
QIcon DrawingIcon(const char* drawing);
// The program's own picture, for the main window.
QIcon ApplicationIcon();
// The icon of one kind of child window (its document template): the picture of the command
// that opens it; null for a kind the program does not have.
QIcon WindowIcon(win::UINT templateId);

}  // namespace shell
