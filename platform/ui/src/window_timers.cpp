#include "ui/window_timers.h"

#include <QString>
#include <QTimer>

namespace ui {
namespace {

QString TimerName(win::UINT id) {
    return QStringLiteral("tw_timer_%1").arg(id);
}

QTimer* FindTimer(QObject* window, win::UINT id) {
    return window ? window->findChild<QTimer*>(TimerName(id), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void SetTimer(QObject* window, win::UINT id, win::UINT milliseconds, std::function<void()> tick) {
    if (!window)
        return;
    QTimer* timer = FindTimer(window, id);
    if (timer) {
        timer->disconnect();
    } else {
        timer = new QTimer(window);
        timer->setObjectName(TimerName(id));
    }
    QObject::connect(timer, &QTimer::timeout, window, std::move(tick));
    timer->start(static_cast<int>(milliseconds));
}

bool KillTimer(QObject* window, win::UINT id) {
    QTimer* timer = FindTimer(window, id);
    if (!timer)
        return false;
    timer->stop();
    timer->deleteLater();
    timer->setObjectName(QString());
    return true;
}

bool HasTimer(QObject* window, win::UINT id) {
    return FindTimer(window, id) != nullptr;
}

}  // namespace ui
