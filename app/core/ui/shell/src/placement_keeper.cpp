#include "shell/placement_keeper.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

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
        frame_.setGeometry(rule_(viewport_->size()));
        last_ = frame_.geometry();
        placed_ = true;
    }

  private:
    QMdiSubWindow& frame_;
    PlacementRule rule_;
    QPointer<QWidget> viewport_;
    QRect last_;
    bool placed_ = false;
};

}  // namespace

void KeepPlacement(QMdiSubWindow& frame, PlacementRule rule) {
    auto* keeper = new PlacementKeeper(frame, std::move(rule));
    // A frame set up while it shows has had its show event already.
    if (frame.isVisible())
        keeper->Follow();
}

}  // namespace shell
