#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

#include "tw/export.h"
#include "ui/messages.h"
#include "win/types.h"

// Windows are reached by handle from the plain C++ parts. A handle is never reused, so a
// handle kept after its window has gone leads nowhere instead of to another window.
namespace ui {

// The window's handle, made on first use; call on the thread the object lives in.
TW_API win::HWND HandleOf(QObject* window);
// The window behind a handle, or nullptr when it is gone; call on the window's thread.
TW_API QObject* ObjectOf(win::HWND handle);

// How a posted message arrives: as a queued event of this type sent to the window.
class TW_API PostedMessage : public QEvent {
  public:
    PostedMessage(win::UINT message, WPARAM wParam, LPARAM lParam);
    ~PostedMessage() override;

    static QEvent::Type eventType();

    win::UINT message() const { return message_; }
    WPARAM wParam() const { return wParam_; }
    LPARAM lParam() const { return lParam_; }

  private:
    win::UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

using MessageHandler = std::function<void(WPARAM wParam, LPARAM lParam)>;

// Calls `handler` for every `message` posted to `window` (one handler a message number; a new
// one replaces the old). Messages without a handler reach the window's event() as usual.
TW_API void OnMessage(QObject* window, win::UINT message, MessageHandler handler);

}  // namespace ui
