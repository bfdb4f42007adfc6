#pragma once

#include "tw/export.h"
#include "win/types.h"

// Restarting the machine: this system never restarts the computer it runs on. A request is
// recorded and the person is asked on standard error to start the system again.
namespace win {

constexpr UINT EWX_REBOOT = 0x0002;

// The right to shut the system down: there is no such right to take here, so this succeeds.
TW_API BOOL EnableShutdownPrivilege();
TW_API BOOL ExitWindowsEx(UINT flags, DWORD reason);
// How many restarts were asked for in this process.
TW_API int RestartRequestCount();

}  // namespace win
