#pragma once

#include "tw/export.h"

namespace win {

// Clears the ambient rights (the capabilities that a program started without file capabilities
// inherits) and keeps this process's own permitted and effective ones: capture and the
// adapter's reopen still work, and no program started from here gets them. The set belongs to
// each thread and new threads copy it, so the program calls this before any thread starts.
// 0, or -1 with errno set.
TW_API int ClearAmbientRights();

}  // namespace win
