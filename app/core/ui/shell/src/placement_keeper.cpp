#include "shell/placement_keeper.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>

namespace shell {
namespace {

class PlacementKeeper : public QObject {
  public:
    PlacementKeeper(QMdiSubWindow& frame, PlacementRule rule)
        : QObject(&frame), frame_(frame), rule_(std::move(rule)) {
        frame.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                if (watched == &frame_)
                    Follow();
                break;
            case QEvent::Resize:
                if (watched == viewport_)
                    Follow();
                break;
            case QEvent::WindowStateChange:
                // The frame takes back its old geometry after the state has changed.
                if (watched == &frame_)
                    QMetaObject::invokeMethod(
                        this, [this] { Follow(); }, Qt::QueuedConnection);
                break;
            default:
                break;
        }
        return false;
    }

    void Follow() {
        QMdiArea* area = frame_.mdiArea();
        if (!area)
            return;
        if (viewport_ != area->viewport()) {
            if (viewport_)
                viewport_->removeEventFilter(this);
            viewport_ = area->viewport();
            viewport_->installEventFilter(this);
        }
        if (frame_.isMaximized() || frame_.isMinimized() || !frame_.isVisible())
            return;
        // Moved or sized since: the person's place holds.
        if (placed_ && frame_.geometry() != last_)
            return;
        const QRect place = rule_(viewport_->size());
        const int step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
        if (!placed_)
            slot_ = NextSlot(*area, place, step);
        // Where the rule's place no longer leaves room for the step, the first slot.
        QRect stepped = place.translated(slot_ * step, slot_ * step);
        if (!QRect(QPoint(0, 0), viewport_->size()).contains(stepped))
            stepped = place;
        frame_.setGeometry(stepped);
        last_ = frame_.geometry();
        placed_ = true;
    }

  private:
    // A new window below and right of the last child that stands on the rule's place or a step
    // from it, as Cascade does; back to the place itself where that would leave the client.
    int NextSlot(const QMdiArea& area, const QRect& place, int step) const {
        int last = -1;
        for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
            if (child == &frame_ || child->isHidden() || child->isMinimized() ||
                child->isMaximized())
                continue;
            const QPoint offset = child->pos() - place.topLeft();
            if (step > 0 && offset.x() == offset.y() && offset.x() >= 0 && offset.x() % step == 0)
                last = offset.x() / step;
        }
        const int next = last + 1;
        const QRect client(QPoint(0, 0), area.viewport()->size());
        return client.contains(place.translated(next * step, next * step)) ? next : 0;
    }

    QMdiSubWindow& frame_;
    PlacementRule rule_;
    QPointer<QWidget> viewport_;
    QRect last_;
    bool placed_ = false;
    int slot_ = 0;  // steps right and down from the rule's place
};

}  // namespace

void KeepPlacement(QMdiSubWindow& frame, PlacementRule rule) {
    auto* keeper = new PlacementKeeper(frame, std::move(rule));
    // A frame set up while it shows has had its show event already.
    if (frame.isVisible())
        keeper->Follow();
}

}  // namespace shell
