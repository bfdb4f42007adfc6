#include "shell/system_settings_entry.h"

#include "settingsui/system_settings.h"

namespace shell {

int ShowSystemSettings(QWidget* owner, const char* caption, SystemSettings& settings,
                       core::CaptureEngine& engine) {
    return RunSystemSettings(owner, QString::fromLocal8Bit(caption), settings, engine);
}

}  // namespace shell
