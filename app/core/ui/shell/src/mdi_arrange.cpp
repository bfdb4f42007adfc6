#include "shell/mdi_arrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <vector>

#include "core/shell/window_arrange.h"

namespace shell {
namespace {

struct Arrangement {
    std::vector<QMdiSubWindow*> children;
    std::vector<core::ArrangedWindow> windows;
};

// The children to arrange, the bottom of the stack first and the active one last, out of the
// maximised state.
Arrangement Collect(QMdiArea& area) {
    Arrangement a;
    QList<QMdiSubWindow*> children = area.subWindowList(QMdiArea::StackingOrder);
    if (QMdiSubWindow* active = area.activeSubWindow(); children.removeOne(active))
        children.push_back(active);
    for (QMdiSubWindow* child : children) {
        if (child->isHidden() || child->isMinimized())
            continue;
        if (child->isMaximized())
            child->showNormal();
        const bool fixed = child->minimumSize() == child->maximumSize();
        const QSize size =
            fixed ? child->size() : child->minimumSizeHint().expandedTo(child->minimumSize());
        a.children.push_back(child);
        a.windows.push_back({fixed, size.width(), size.height()});
    }
    return a;
}

void Place(QMdiSubWindow* child, const core::WindowBox& b) {
    child->setGeometry(b.left, b.top, b.width, b.height);
}

int TitleBarHeight(const QMdiArea& area) {
    return area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area);
}

}  // namespace

void TileChildren(QMdiArea& area) {
    const Arrangement a = Collect(area);
    const QSize client = area.viewport()->size();
    const core::Tiling tiling =
        core::TileWindows(client.width(), client.height(), TitleBarHeight(area), a.windows);
    for (size_t i = 0; i < a.children.size(); ++i)
        Place(a.children[i], tiling.boxes[i]);
    for (size_t i : tiling.stack)
        a.children[i]->raise();
}

void CascadeChildren(QMdiArea& area) {
    const Arrangement a = Collect(area);
    const QSize client = area.viewport()->size();
    const std::vector<core::WindowBox> boxes =
        core::CascadeWindows(client.width(), client.height(), TitleBarHeight(area), a.windows);
    for (size_t i = 0; i < a.children.size(); ++i) {
        Place(a.children[i], boxes[i]);
        a.children[i]->raise();
    }
}

}  // namespace shell
