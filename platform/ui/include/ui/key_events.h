#pragma once

#include <QKeyEvent>

#include "tw/export.h"
#include "win/virtual_keys.h"

namespace ui {

// The virtual-key code of a key press (letters as upper case, keypad digits as VK_NUMPAD0..9),
// or VK_NONE for a key that has none here.
TW_API int VirtualKeyOf(const QKeyEvent& event);

}  // namespace ui
