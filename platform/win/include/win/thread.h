#pragma once

#include <functional>

#include "tw/export.h"
#include "win/handle.h"
#include "win/types.h"

// Threads over std::thread. The handle is signalled when the thread has ended, so
// WaitForSingleObject on it joins; closing the handle does not stop the thread.
namespace win {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD STILL_ACTIVE = 259;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts `start(parameter)` at once; `stackSize` is ignored and no creation flags exist here
// (anything but 0 fails with ERROR_INVALID_PARAMETER). `threadId` may be nullptr.
TW_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize,
                           LPTHREAD_START_ROUTINE start, void* parameter, DWORD creationFlags,
                           DWORD* threadId);
// The same for C++ callers.
TW_API HANDLE StartThread(std::function<DWORD()> body, DWORD* threadId = nullptr);

// STILL_ACTIVE while the thread runs, then the value its routine returned.
TW_API BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// This process's number for the calling thread (also for threads not started here).
TW_API DWORD GetCurrentThreadId();

// The calling thread's pseudo-handle: it needs no closing and always means the thread that uses
// it.
inline HANDLE const CURRENT_THREAD_HANDLE = reinterpret_cast<HANDLE>(~uintptr_t{1});
TW_API HANDLE GetCurrentThread();

// A priority becomes the thread's nice value, relative to the one it started with: HIGHEST -10,
// TIME_CRITICAL -20, ABOVE_NORMAL -5, BELOW_NORMAL +5, LOWEST +10, IDLE +19 (within -20..19).
// A lower nice value needs root or CAP_SYS_NICE; without it the thread keeps the nice it has and
// the call still succeeds, as raising a priority does on Windows. The priority given is what
// GetThreadPriority reports.
TW_API BOOL SetThreadPriority(HANDLE thread, int priority);
TW_API int GetThreadPriority(HANDLE thread);

}  // namespace win
