#include "ui/idle_updates.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace ui {
namespace {

struct IdleUpdate {
    QPointer<QObject> owner;
    std::function<void()> update;
};

// Lives as long as the application object; made on first use.
class IdleUpdates : public QObject {
  public:
    explicit IdleUpdates(QObject* application) : QObject(application) {
        timer_.setTimerType(Qt::CoarseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] { Run(); });
    }

    void Add(QObject* owner, std::function<void()> update) {
        updates_.push_back({owner, std::move(update)});
        if (!timer_.isActive())
            timer_.start(IDLE_UPDATE_PERIOD_MS);
    }

  private:
    void Run() {
        std::erase_if(updates_, [](const IdleUpdate& u) { return u.owner.isNull(); });
        if (updates_.empty()) {
            timer_.stop();
            return;
        }
        // An update may open or close windows, and with them add or end updates.
        const std::vector<IdleUpdate> now = updates_;
        for (const IdleUpdate& u : now) {
            if (u.owner)
                u.update();
        }
    }

    QTimer timer_;
    std::vector<IdleUpdate> updates_;
};

IdleUpdates* Updates() {
    static QPointer<IdleUpdates> updates;
    if (!updates && QCoreApplication::instance())
        updates = new IdleUpdates(QCoreApplication::instance());
    return updates;
}

}  // namespace

void OnIdle(QObject* owner, std::function<void()> update) {
    if (!owner)
        return;
    if (IdleUpdates* updates = Updates())
        updates->Add(owner, std::move(update));
}

}  // namespace ui
