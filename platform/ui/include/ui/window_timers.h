#pragma once

#include <functional>

#include "tw/export.h"
#include "win/types.h"

class QObject;

// Window timers by id: a window runs each of its timers under a number of its own, and a second
// SetTimer with the same id restarts that timer with the new period.
namespace ui {

TW_API void SetTimer(QObject* window, win::UINT id, win::UINT milliseconds,
                     std::function<void()> tick);
// false when the window had no such timer.
TW_API bool KillTimer(QObject* window, win::UINT id);
TW_API bool HasTimer(QObject* window, win::UINT id);

}  // namespace ui
