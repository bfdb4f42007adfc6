#include "shell/mdi_tabs.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/panel_frame.h"
#include "shell/shell_ids.h"
#include "ui/doc_view.h"
#include "ui/window_timers.h"

namespace shell {
namespace {

constexpr int kBorder = 5;

// A tab's text marks its mnemonic with '&'; a title's own '&' is doubled to show as itself.
QString TabTextOf(QString title) {
    return title.replace('&', QStringLiteral("&&"));
}

}  // namespace

QString ChildTitle(const QMdiSubWindow* child) {
    if (auto* frame = qobject_cast<const ui::CChildFrame*>(child)) {
        if (frame->GetActiveDocument() && !frame->GetActiveDocument()->GetTitle().isEmpty())
            return frame->GetActiveDocument()->GetTitle();
    }
    return child->windowTitle();
}

CMdiTabCtrl::CMdiTabCtrl(CMdiTabHost& host, QWidget* parent)
    : MultiRowTabBar(parent, Side::Bottom), host_(host) {
    setObjectName(QStringLiteral("MdiTab%1").arg(TAB_CONTROL_ID));
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    connect(this, &MultiRowTabBar::currentChanged, this, [this](int index) { OnSelected(index); });
    ui::SetTimer(this, TAB_REFRESH_TIMER, 500, [this] { Refresh(); });
}

CMdiTabCtrl::~CMdiTabCtrl() = default;

QMdiSubWindow* CMdiTabCtrl::ChildOf(int tab) const {
    return tab >= 0 && tab < static_cast<int>(tabs_.size()) ? tabs_[tab].child() : nullptr;
}

int CMdiTabCtrl::TabOf(const QMdiSubWindow* child) const {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].child() == child && tabs_[i].className == child->metaObject()->className())
            return static_cast<int>(i);
    }
    return -1;
}

bool CMdiTabCtrl::Refresh() {
    QMdiArea* area = host_.Area();
    if (!area)
        return false;
    bool changed = false;
    int selected = -1;
    refreshing_ = true;
    // Children already gone leave their tabs.
    for (int i = static_cast<int>(tabs_.size()) - 1; i >= 0; --i) {
        if (!tabs_[i].alive) {
            tabs_.erase(tabs_.begin() + i);
            removeTab(i);
            changed = true;
        }
    }
    QMdiSubWindow* active = area->currentSubWindow();
    const QList<QMdiSubWindow*> children =
        active ? area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
    for (QMdiSubWindow* child : children) {
        const int tab = TabOf(child);
        if (tab < 0) {
            if (child->isVisible()) {
                AddTab(child);
                changed = true;
                if (child == active)
                    selected = count() - 1;
            }
            continue;
        }
        if (!child->isVisible()) {
            tabs_.erase(tabs_.begin() + tab);
            removeTab(tab);
            changed = true;
            continue;
        }
        if (child == active)
            selected = tab;
        const QString title = ChildTitle(child);
        if (title != tabs_[tab].title) {
            tabs_[tab].title = title;
            setTabText(tab, TabTextOf(title));
            changed = true;
        }
    }
    if (selected >= 0 && selected != currentIndex())
        setCurrentIndex(selected);
    refreshing_ = false;
    return changed;
}

void CMdiTabCtrl::AddTab(QMdiSubWindow* child) {
    const QString title = ChildTitle(child);
    const QIcon icon = child->windowIcon();
    tabs_.push_back({title, child->metaObject()->className(), child, child, child});
    addTab(icon, TabTextOf(title));
    if (!icon.isNull() && !iconKeys_.contains(icon.cacheKey()))
        iconKeys_.append(icon.cacheKey());
    connect(child, &QObject::destroyed, this, [this](QObject* gone) { RemoveTabOf(gone); });
}

void CMdiTabCtrl::RemoveTabOf(const QObject* child) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].identity == child) {
            const bool was = refreshing_;
            refreshing_ = true;
            tabs_.erase(tabs_.begin() + static_cast<long>(i));
            removeTab(static_cast<int>(i));
            refreshing_ = was;
            return;
        }
    }
}

void CMdiTabCtrl::OnSelected(int index) {
    if (refreshing_)
        return;
    QMdiSubWindow* child = ChildOf(index);
    if (child && host_.Area())
        host_.Area()->setActiveSubWindow(child);
}

void CMdiTabCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const int tab = tabAt(event->position().toPoint());
    QMdiSubWindow* child = ChildOf(tab);
    if (!child || tab != currentIndex() || !host_.Area())
        return;
    if (child == host_.Area()->currentSubWindow() && child->isMaximized())
        child->showNormal();
    else if (!dynamic_cast<CPanelFrame*>(child))
        child->showMaximized();  // a panel has no maximised state
}

CMdiTabHost::~CMdiTabHost() {
    Detach();
}

bool CMdiTabHost::Attach(QMainWindow* frame, int) {
    if (frame_ || !frame)
        return false;
    auto* area = qobject_cast<QMdiArea*>(frame->centralWidget());
    if (!area)
        return false;
    frame_ = frame;
    area_ = area;
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame->takeCentralWidget();
    layout->addWidget(area, 1);
    auto* tabs = new CMdiTabCtrl(*this);
    auto* tabRow = new QWidget;
    auto* tabLayout = new QVBoxLayout(tabRow);
    tabLayout->setContentsMargins(kBorder, 0, kBorder, kBorder);
    tabLayout->addWidget(tabs);
    layout->addWidget(tabRow);
    frame->setCentralWidget(container);
    container_ = container;
    tabs_ = tabs;
    QObject::connect(area, &QMdiArea::subWindowActivated, tabs, [this](QMdiSubWindow* child) {
        if (tabs_ && child) {
            const int tab = tabs_->TabOf(child);
            if (tab >= 0)
                tabs_->setCurrentIndex(tab);
        }
        PostRefresh();
    });
    tabs->Refresh();
    return true;
}

void CMdiTabHost::Detach() {
    if (!frame_)
        return;
    if (container_ && area_) {
        frame_->takeCentralWidget();
        frame_->setCentralWidget(area_);
        delete container_.data();
    }
    frame_ = nullptr;
    area_ = nullptr;
}

void CMdiTabHost::PostRefresh() {
    if (tabs_)
        QTimer::singleShot(0, tabs_.data(), [tabs = tabs_] {
            if (tabs)
                tabs->Refresh();
        });
}

}  // namespace shell
