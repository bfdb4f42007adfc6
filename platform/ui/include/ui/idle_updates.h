#pragma once

#include <functional>

#include "tw/export.h"

class QObject;

// The framework's idle updates: command states, status panes and the like, brought up to date
// a few times a second by one timer for the whole program, so that open windows add no wake-ups
// of their own. An update ends with its owner.
namespace ui {

constexpr int IDLE_UPDATE_PERIOD_MS = 250;

TW_API void OnIdle(QObject* owner, std::function<void()> update);

}  // namespace ui
