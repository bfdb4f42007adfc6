#pragma once

#include <sys/types.h>

namespace win {

// Sets the nice value of a thread of this process: through the keeper when it holds
// CAP_SYS_NICE, else here (where lowering it needs a right the process may not have; the thread
// then runs on at the one it has). Failures are not reported.
void SetThreadNice(pid_t thread, int nice);

}  // namespace win
