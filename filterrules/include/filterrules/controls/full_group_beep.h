#pragma once

#include "tw/export.h"

namespace tw::controls {

// The sound of a fifth digit typed into a full IPv6 group: 400 Hz for 100 ms.
TW_API void BeepFullGroup();

}  // namespace tw::controls
