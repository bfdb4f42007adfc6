#pragma once

#include <QString>

#include "core/settings.h"

class QWidget;

namespace core {
class CaptureEngine;
}

// Shows the System Settings sheet modally over `owner`, editing a copy of `settings`. After OK
// the edited record is in `settings` (the caller copies it into the engine under the global
// lock); after Cancel `settings` is as it was. The Application page changes the engine's
// application-port table and its file at OK. Returns IDOK or IDCANCEL. User-interface thread.
int RunSystemSettings(QWidget* owner, const QString& caption, SystemSettings& settings,
                      core::CaptureEngine& engine);
