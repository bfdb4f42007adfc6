#pragma once

#include <QIcon>

namespace monitorsui {

// The small images of the lists, drawn in code: the station of the station list and one image
// per event kind.
QIcon StationIcon();
QIcon EventKindIcon(int image);
// The buttons of the Event Log's toolbar: the settings sliders and the emptied list.
QIcon EventToolIcon(unsigned command);

}  // namespace monitorsui
