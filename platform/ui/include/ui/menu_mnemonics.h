#pragma once

#include "tw/export.h"

class QMenuBar;

namespace ui {

// Alt and a letter that several titles of the bar share opens the first of them every time, as
// the platform's menus do, instead of each title in turn; the letter pressed again inside the open
// menu moves on to the next title.
TW_API void OpenFirstOfSharedMnemonics(QMenuBar& bar);

}  // namespace ui
