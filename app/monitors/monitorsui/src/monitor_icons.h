#pragma once

#include <QIcon>

namespace monitorsui {

// The small images of the lists, drawn in code: the station of the station list, one image per
// event kind.
QIcon StationIcon();
QIcon EventKindIcon(int image);
// The pictures of the Event Log's buttons and of the TCP Sequencer's Export button.
QIcon EventToolIcon(unsigned command);
QIcon ExportIcon();

}  // namespace monitorsui
