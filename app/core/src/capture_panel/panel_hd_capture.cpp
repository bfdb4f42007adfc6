#include <filesystem>
#include <mutex>

#include "core/capture_panel/capture_panel.h"
#include "msgbox/msgbox.h"
#include "netutil/disk.h"
#include "win/path.h"
#include "win/ui.h"

namespace core::capture_panel {

namespace {

// The volume is asked about the folder that will hold the file.
std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = win::NativePath(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

void CapturePanel::OnHdCapture() {
    if (!HdCaptureAvailable())
        return;
    if (hdArmed_) {
        engine_.HdWriter().ArmHdCapture("");
        SetHdArmed(false);
        return;
    }
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "tnw";
    request.fileName = "untitled";
    request.filter = "Tarnwick files (*.tnw)|*.tnw|All Files (*.*)||";
    request.overwritePrompt = true;
    request.kind = win::FileKind::Captures;
    // While the dialog was open a capture may have started: it goes where it went at its start.
    if (!win::ChooseFile(request) || !HdCaptureAvailable())
        return;
    const std::string& path = request.fileName;
    if (!path.empty() && path[0] == '\\') {
        WarningMessage(1007);
        return;
    }
    uint64_t total = 0, free = 0;
    if (GetDriveVolumeInfo(FolderOf(path).c_str(), &total, &free) != 1) {
        ErrMessage(203);
        return;
    }
    if (free < HD_MIN_FREE_BYTES) {
        WarningMessage(1003);
        return;
    }
    engine_.HdWriter().ArmHdCapture(path);
    SetHdArmed(true);
    engine_.SetDiskLow(0);
    win::CriticalSectionLock lock(engine_.GlobalLock());
    engine_.SetTriggerCount(core::TriggerFlag::Start, 0);
    engine_.SetTriggerCount(core::TriggerFlag::Stop, 0);
}

}  // namespace core::capture_panel
