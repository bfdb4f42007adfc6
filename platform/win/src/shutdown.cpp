#include "win/shutdown.h"

#include <atomic>
#include <cstdio>

namespace win {
namespace {

std::atomic<int> g_restarts{0};

}  // namespace

BOOL EnableShutdownPrivilege() {
    return TRUE;
}

BOOL ExitWindowsEx(UINT flags, DWORD) {
    if (!(flags & EWX_REBOOT))
        return FALSE;
    ++g_restarts;
    std::fprintf(stderr, "Restart requested: please start the system again.\n");
    return TRUE;
}

int RestartRequestCount() {
    return g_restarts.load();
}

}  // namespace win
