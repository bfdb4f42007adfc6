#pragma once

#include "tw/export.h"

namespace win {

// Which of root's rights a program started on another user's behalf keeps.
enum class KeptRights {
    kNone,
    kCapture,  // CAP_NET_RAW and CAP_SYS_NICE, permitted and effective
};

enum class StartedAs {
    kItself,        // not root, or root for root: nothing changed
    kInvokingUser,  // now the user who started it
    kRefused,       // could not become that user whole; the caller must end
};

// Started by root for another user (sudo's SUDO_UID and SUDO_GID, pkexec's PKEXEC_UID), the
// program becomes that user: their groups, group and user id, `kept` alone of root's rights
// (none inheritable or ambient), HOME, USER and LOGNAME from their password entry, and none of
// the caller's variables that would make it load code or start a program of the caller's
// choosing. Says so, or why it refuses, in one line on standard error, beginning with
// `program`. Credentials and capabilities belong to each thread: call it before any starts.
[[nodiscard]] TW_API StartedAs RunAsInvokingUser(const char* program, KeptRights kept);

}  // namespace win
