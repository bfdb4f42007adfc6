#pragma once

#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "window_types.h"

// The program with every window type registered as it does it, its frame shown at one size.
class RunningProgram : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RegisterWindowTypes(app);
        RunningShell::SetUp();
        frame->showNormal();
        frame->setGeometry(0, 0, 1280, 900);
        Settle(10);
    }
    bool Route(win::UINT id) { return frame->Router().Route(id); }
};
