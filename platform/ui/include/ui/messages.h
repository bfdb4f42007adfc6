#pragma once

#include <cstdint>

#include "tw/export.h"
#include "win/types.h"

// Numbered messages that worker threads and controls post to a window. This header is free of
// Qt, so that the plain C++ parts can post; the window side is in ui/window_handle.h.
namespace ui {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;

// The private messages of the program are numbered from here up.
constexpr win::UINT kFirstPrivateMessage = 0x0500;

// Queues the message for the window and returns at once; callable from any thread. Returns
// false, and nothing is queued, when the window no longer exists. A window that goes away with
// messages still queued never sees them.
TW_API bool PostMessage(win::HWND window, win::UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui
