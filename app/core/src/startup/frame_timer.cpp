#include <filesystem>

#include "core/startup/app_core.h"
#include "netutil/disk.h"

namespace core {

FreeSpaceQuery DefaultFreeSpaceQuery() {
    return [](const std::string& path, uint64_t& freeBytes) {
        uint64_t total = 0;
        return GetDriveVolumeInfo(path.c_str(), &total, &freeBytes) == 1;
    };
}

FrameTimerRules::Tick FrameTimerRules::OnTimer() {
    Tick tick;
    if (engine_.HasFatalError() && !closing_) {
        closing_ = true;
        tick.reportFatal = true;
    }
    engine_.AdapterWatchdog();
    tick.adapterUnusable = engine_.TakeAdapterUnusableNotice();
    if (--diskTicks_ > 0)
        return tick;
    diskTicks_ = 10;
    if (!engine_.HdWriter().IsHdCapture() || engine_.CaptureState() != CAPTURE_RUNNING)
        return tick;
    // The folder of the HD file stands for the drive letter of its path.
    const std::filesystem::path folder =
        std::filesystem::path(engine_.HdWriter().HdPath()).parent_path();
    uint64_t freeBytes = 0;
    if (query_ && query_(folder.string(), freeBytes) && freeBytes < DISK_LOW_LIMIT) {
        engine_.SetDiskLow(1);
        tick.diskLow = true;
    }
    return tick;
}

}  // namespace core
