#include "shell/arrange_icons.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace shell {

void ArrangeIcons(QMdiArea& area) {
    const QSize client = area.viewport()->size();
    int x = 0;
    int bottom = client.height();
    int rowHeight = 0;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized() || !child->isVisible())
            continue;
        const QSize icon = child->size();
        if (x > 0 && x + icon.width() > client.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(x, bottom - icon.height());
        x += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

}  // namespace shell
