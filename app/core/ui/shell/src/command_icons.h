#pragma once

#include <QIcon>

#include "win/types.h"

namespace shell {

// The toolbar's 16 x 16 pictures, drawn in code.
QIcon CommandIcon(win::UINT id);
// The program's own picture, for its windows.
QIcon ApplicationIcon();

}  // namespace shell
