#pragma once

#include "core/engine/message_poster.h"

namespace shell {

class CMainFrame;

// The engine's messages become posted window messages.
class WindowPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND window, win::UINT message, core::MessageWParam wParam,
              core::MessageLParam lParam) override;
};

// SIGTERM and SIGINT end the session: no question, every window ends as at a normal exit.
void EndSessionOnSignals(CMainFrame& frame);

}  // namespace shell
