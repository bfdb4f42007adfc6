#include "shell/capture_panel_command.h"

#include "shell/quendle_app.h"
#include "shell/shell_ids.h"

namespace shell {
namespace {

constexpr win::UINT kCaptureTemplate = 130;

}  // namespace

void OnUpdateCapturePanel(ui::CmdUI& cmd) {
    const CQuendleApp* app = GetApp();
    const ui::CDocTemplate* panel = app ? app->FindTemplate(kCaptureTemplate) : nullptr;
    cmd.Enable(
        panel && panel->HasFactories() &&
        !(app->m_Engine.DirectDecodeView() && app->m_Engine.CaptureState() != core::CAPTURE_IDLE));
}

void AddCapturePanelUpdate(ui::CommandMap& commands) {
    commands.OnUpdate(ID_CAPTURE_PANEL, OnUpdateCapturePanel);
}

}  // namespace shell
