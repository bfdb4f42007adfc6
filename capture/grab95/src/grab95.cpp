#include <string>

#include "capture/common/legacy_exports.h"
#include "capture/common/os_family.h"
#include "capture/common/time_stamp.h"
#include "enum_walk.h"
#include "win/device_io.h"
#include "win/system.h"

namespace capture {

namespace {

// The virtual device driver is loaded from the installation's bin folder, which is the current
// directory while it opens.
win::HANDLE OpenSnare95(const char* key) {
    char installDir[kTextSize];
    if (ReadMachineText(key, "InstallDir", installDir, sizeof(installDir)) != win::ERROR_SUCCESS)
        return nullptr;
    const std::string binFolder = std::string(installDir) + "\\bin";
    char savedDir[win::MAX_PATH] = {};
    const bool saved = win::GetCurrentDirectory(sizeof(savedDir), savedDir) > 0;
    win::SetCurrentDirectory(binFolder.c_str());
    const win::HANDLE device = win::CreateFile("\\\\.\\Snare95.vxd", 0, 0, nullptr, win::CREATE_NEW,
                                               win::FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (saved)
        win::SetCurrentDirectory(savedDir);
    return device == win::INVALID_HANDLE_VALUE ? nullptr : device;
}

// The driver counts days from 1980.
int32_t DeltaFrom1980() {
    return DayNumberOf1980() - DayNumberOf1997();
}

std::unique_ptr<AdapterEnumerator> MakeEnumWalk() {
    return std::make_unique<grab95::EnumWalk>();
}

}  // namespace

LegacyLibrary& ThisLibrary() {
    static LegacyLibrary library(
        LegacyFamily{&snare::kSnare95Codes, &OpenSnare95, &DeltaFrom1980, &MakeEnumWalk});
    return library;
}

}  // namespace capture

extern "C" {

int CheckOS(void) {
    return capture::Exported(0, [] { return capture::RunningOnWindows95Platform() ? 1 : 0; });
}

void SubProName(char* name, uint32_t* major, uint32_t* minor) {
    capture::SetSubProgram(name, major, minor, "Windows95/98/Me");
}

}  // extern "C"
