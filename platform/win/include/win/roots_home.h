#pragma once

#include "tw/export.h"

namespace win {

// Run as root, whatever root writes on its own behalf (Qt's settings, D-Bus's and the desktop's
// files, caches) stays out of other users' homes. HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
// XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR are looked at before any library reads
// them: one that names a folder not root's alone, or reaches it through another user's folder or
// link (as `su -m` keeps a person's), gives way to root's own: HOME to the home of root's
// password entry, an XDG home to its default there, XDG_RUNTIME_DIR to /run/user/0 when that is
// root's alone (else it is unset). Says so in one line on standard error, beginning with
// `program`. Not run as root, nothing changes. Call it before any thread starts.
TW_API void UseRootsOwnHome(const char* program);

}  // namespace win
