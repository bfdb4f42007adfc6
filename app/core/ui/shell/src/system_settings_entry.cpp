#include "shell/system_settings_entry.h"

#include "win/ui.h"

namespace shell {

// The sheet is not part of the program yet: it ends as if cancelled.
int ShowSystemSettings(QWidget*, const char*, SystemSettings&) {
    return win::IDCANCEL;
}

}  // namespace shell
