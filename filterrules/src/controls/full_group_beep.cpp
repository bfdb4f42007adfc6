#include "filterrules/controls/full_group_beep.h"

#include "win/system.h"

namespace tw::controls {

void BeepFullGroup() {
    win::Beep(400, 100);
}

}  // namespace tw::controls
