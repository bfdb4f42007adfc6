#pragma once

#include "ui/commands.h"

namespace shell {

// The update of command 32771 shared by the decoder frames and the panel frames: a direct
// decoding that is capturing owns the capture, so the panel cannot open until it ends.
void OnUpdateCapturePanel(ui::CmdUI& cmd);
// Gives a frame's command map that update.
void AddCapturePanelUpdate(ui::CommandMap& commands);

}  // namespace shell
