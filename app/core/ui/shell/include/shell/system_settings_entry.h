#pragma once

#include "core/settings.h"

class QWidget;

namespace core {
class CaptureEngine;
}

namespace shell {

// The "System Settings" sheet on `settings` (a copy the caller owns); IDOK when it ended with OK
// and `settings` holds the edited values, else IDCANCEL.
int ShowSystemSettings(QWidget* owner, const char* caption, SystemSettings& settings,
                       core::CaptureEngine& engine);

}  // namespace shell
