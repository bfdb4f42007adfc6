#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QMdiSubWindow;

namespace shell {

// Where a child frame's normal position lies in an MDI client of the given size.
using PlacementRule = std::function<QRect(QSize client)>;

// Keeps the frame at the normal geometry its rule gives until the person moves or sizes it: at
// its first show, whenever the client changes size while the frame is at its rule's geometry,
// and when it comes back from maximised or minimised. A client that gets its real size only
// after the frame opened, or that changed while the frame was maximised, then places it right.
// A frame whose place another child already holds opens a title bar's height below and right of
// the last such child, as Cascade steps, and again at the place where that would leave the client.
void KeepPlacement(QMdiSubWindow& frame, PlacementRule rule);

}  // namespace shell
