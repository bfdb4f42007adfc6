#pragma once

#include "tw/export.h"

namespace win {

// Which of root's rights a program started on another user's behalf keeps.
enum class KeptRights {
    kNone,
    kCapture,  // CAP_NET_RAW and CAP_SYS_NICE, held for it by the rights keeper
};

enum class StartedAs {
    kItself,        // not root, or root for root: the same user as before
    kInvokingUser,  // now the user who started it
    kRefused,       // could not become that user whole; the caller must end
};

// Started by root for another user (sudo's SUDO_UID and SUDO_GID, pkexec's PKEXEC_UID), the
// program becomes that user: their groups, group and user id, HOME, USER and LOGNAME from their
// password entry, and their settings folder rather than the caller's XDG_CONFIG_HOME. Says so,
// or why it refuses, in one line on standard error, beginning with `program`.
// With kCapture, those of the capture's rights that the start has (root's, or a person's own
// given by hand) go to the rights keeper, tarnwick-keeper from the program's own folder, and
// the program keeps no right at all, also when the keeper cannot be started (said in one line).
// Real root, for itself, keeps its rights and starts no keeper. Credentials and capabilities
// belong to each thread: call it before any starts.
[[nodiscard]] TW_API StartedAs RunAsInvokingUser(const char* program, KeptRights kept);

}  // namespace win
