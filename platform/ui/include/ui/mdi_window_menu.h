#pragma once

#include "tw/export.h"

class QMdiArea;
class QMenu;

namespace ui {

// Each time `menu` opens, the open child windows of `area` stand at its end, in the order they
// were opened: "&1 title", "&2 title"..., the active one checked; choosing one activates it.
// Attaching the same menu again changes nothing.
TW_API void ListChildWindows(QMenu& menu, QMdiArea& area);

}  // namespace ui
