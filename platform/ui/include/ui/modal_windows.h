#pragma once

#include "tw/export.h"

namespace ui {

// Ends every modal dialog and message box that is open, as their Cancel or close button would,
// and has every later message box and file chooser give that answer at once, unseen: the
// session is ending and nobody is left to answer. Each ended dialog's exec returns once the
// caller has gone back to the event loop. Returns whether any was open.
TW_API bool EndModalWindows();

// Whether message boxes and file choosers answer unseen, since EndModalWindows.
TW_API bool ModalWindowsEnded();

// Message boxes and file choosers are shown again (a test that ended a session goes on).
TW_API void AllowModalWindows();

}  // namespace ui
