#pragma once

#include <cstdint>

#include "win/types.h"

// How the capture engine's threads tell windows about events: numbered messages carrying values
// and ids only, never a pointer that another thread may free. The windowed program passes them
// on to its posted messages; tests record them.
namespace core {

using MessageWParam = uintptr_t;
using MessageLParam = intptr_t;

// To the capture view.
constexpr win::UINT WM_START_TRIGGER = 0x600;
constexpr win::UINT WM_STOP_TRIGGER = 0x601;  // capture stopped by the stop trigger
constexpr win::UINT WM_POST_TRIGGER = 0x603;  // post-trigger counting begins
// wParam IDC_START_CAPTURE: stop the capture as the Start/Stop button does.
constexpr win::UINT WM_COMMAND = 0x0111;
constexpr MessageWParam IDC_START_CAPTURE = 1002;
// To the Event Log view: wParam 1 when the oldest record was dropped, lParam the new record's id.
constexpr win::UINT WM_EVENT_LOG = 0x800;
// To the Station Information view: lParam the new station's id.
constexpr win::UINT WM_STATION_ADD = 0x901;

class MessagePoster {
  public:
    virtual ~MessagePoster() = default;
    // Queues the message and returns at once, from any thread; false when the window is gone.
    virtual bool Post(win::HWND window, win::UINT message, MessageWParam wParam,
                      MessageLParam lParam) = 0;
};

}  // namespace core
