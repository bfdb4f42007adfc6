#include "controls/full_group_beep.h"

#include <QApplication>

namespace tw::controls {

void BeepFullGroup() {
    QApplication::beep();
}

}  // namespace tw::controls
