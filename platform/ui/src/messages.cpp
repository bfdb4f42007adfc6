#include <QCoreApplication>
#include <QVariant>
#include <map>
#include <mutex>
#include <unordered_map>

#include "ui/window_handle.h"

namespace ui {
namespace {

constexpr const char* kHandleProperty = "tw_window_handle";

// Live windows by handle. An entry leaves the table while its object is being destroyed, on the
// object's own thread, before Qt drops the events still queued for it; posting under the same
// lock therefore never reaches a freed object.
class WindowTable {
  public:
    static WindowTable& instance() {
        static WindowTable table;
        return table;
    }

    uintptr_t add(QObject* object) {
        std::lock_guard lock(mutex_);
        const uintptr_t id = next_++;
        live_[id] = object;
        return id;
    }
    void remove(uintptr_t id) {
        std::lock_guard lock(mutex_);
        live_.erase(id);
    }
    QObject* find(uintptr_t id) {
        std::lock_guard lock(mutex_);
        auto it = live_.find(id);
        return it == live_.end() ? nullptr : it->second;
    }
    bool post(uintptr_t id, win::UINT message, WPARAM wParam, LPARAM lParam) {
        std::lock_guard lock(mutex_);
        auto it = live_.find(id);
        if (it == live_.end())
            return false;
        QCoreApplication::postEvent(it->second, new PostedMessage(message, wParam, lParam));
        return true;
    }

  private:
    std::mutex mutex_;
    std::unordered_map<uintptr_t, QObject*> live_;
    // Handles start well away from 0 so that a small integer is never taken for a window.
    uintptr_t next_ = 0x10000;
};

// Hands posted messages to the handlers registered for them.
class MessageFilter : public QObject {
  public:
    explicit MessageFilter(QObject* window) : QObject(window) { window->installEventFilter(this); }

    void set(win::UINT message, MessageHandler handler) { handlers_[message] = std::move(handler); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != PostedMessage::eventType())
            return false;
        auto* posted = static_cast<PostedMessage*>(event);
        auto it = handlers_.find(posted->message());
        if (it == handlers_.end() || !it->second)
            return false;
        MessageHandler handler = it->second;  // a handler may replace itself
        handler(posted->wParam(), posted->lParam());
        return true;
    }

  private:
    std::map<win::UINT, MessageHandler> handlers_;
};

constexpr const char* kFilterName = "tw_message_filter";

}  // namespace

PostedMessage::PostedMessage(win::UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

PostedMessage::~PostedMessage() = default;

QEvent::Type PostedMessage::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

win::HWND HandleOf(QObject* window) {
    if (!window)
        return nullptr;
    const QVariant known = window->property(kHandleProperty);
    if (known.isValid())
        return reinterpret_cast<win::HWND>(known.value<quintptr>());
    const uintptr_t id = WindowTable::instance().add(window);
    window->setProperty(kHandleProperty, QVariant::fromValue<quintptr>(id));
    QObject::connect(window, &QObject::destroyed, [id] { WindowTable::instance().remove(id); });
    return reinterpret_cast<win::HWND>(id);
}

QObject* ObjectOf(win::HWND handle) {
    return WindowTable::instance().find(reinterpret_cast<uintptr_t>(handle));
}

bool PostMessage(win::HWND window, win::UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return false;
    return WindowTable::instance().post(reinterpret_cast<uintptr_t>(window), message, wParam,
                                        lParam);
}

void OnMessage(QObject* window, win::UINT message, MessageHandler handler) {
    if (!window)
        return;
    HandleOf(window);
    MessageFilter* filter = nullptr;
    for (QObject* child : window->children()) {
        if (child->objectName() == QLatin1String(kFilterName)) {
            filter = static_cast<MessageFilter*>(child);
            break;
        }
    }
    if (!filter) {
        filter = new MessageFilter(window);
        filter->setObjectName(QLatin1String(kFilterName));
    }
    filter->set(message, std::move(handler));
}

}  // namespace ui
