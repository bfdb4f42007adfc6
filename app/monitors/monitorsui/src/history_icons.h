#pragma once

#include <QIcon>

namespace monitorsui {

// The arrows of the Traffic History buttons, drawn in code under their numbers: 138 unit back,
// 135 unit forward, 136 search from the start, 137 search next.
QIcon HistoryIcon(int number);

}  // namespace monitorsui
