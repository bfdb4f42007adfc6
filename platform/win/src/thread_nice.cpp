#include "thread_nice.h"

#include <sys/resource.h>

#include "keeper/records.h"
#include "keeper_channel.h"

namespace win {

void SetThreadNice(pid_t thread, int nice) {
    if (KeeperRights() & keeper::kSysNice)
        KeeperNice(thread, nice);
    else
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice);
}

}  // namespace win
