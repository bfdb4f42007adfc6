#pragma once

#include <QIcon>

namespace monitorsui {

// The small images of the lists and toolbars, drawn in code: the station of the station list,
// one image per event kind, the export button.
QIcon StationIcon();
QIcon EventKindIcon(int image);
// The buttons of the Event Log's toolbar: the settings sliders and the emptied list.
QIcon EventToolIcon(unsigned command);
// The Export button: a page with an arrow leaving it.
QIcon ExportIcon();

}  // namespace monitorsui
