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

// The children to arrange, the bottom of the stack first, out of the maximised state.
Arrangement Collect(QMdiArea& area) {
    Arrangement a;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder)) {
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

// With `fixedOnTop`, where the sizable windows had to share the whole client the panels, which
// cannot give way, stay in sight above them.
void Apply(const Arrangement& a, const std::vector<core::WindowBox>& boxes, bool fixedOnTop) {
    for (size_t i = 0; i < a.children.size(); ++i) {
        const core::WindowBox& b = boxes[i];
        a.children[i]->setGeometry(b.left, b.top, b.width, b.height);
        a.children[i]->raise();
    }
    for (size_t i = 0; fixedOnTop && i < a.children.size(); ++i) {
        if (a.windows[i].fixed)
            a.children[i]->raise();
    }
}

}  // namespace

void TileChildren(QMdiArea& area) {
    const Arrangement a = Collect(area);
    const QSize client = area.viewport()->size();
    Apply(a, core::TileWindows(client.width(), client.height(), a.windows), true);
}

void CascadeChildren(QMdiArea& area) {
    const Arrangement a = Collect(area);
    const QSize client = area.viewport()->size();
    const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area);
    Apply(a, core::CascadeWindows(client.width(), client.height(), step, a.windows), false);
}

}  // namespace shell
