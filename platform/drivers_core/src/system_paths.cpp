#include "drivers_core/system_paths.h"

#include "win/path.h"
#include "win/system.h"

namespace drivers {

std::string SystemDirectory() {
    char folder[win::MAX_PATH] = {};
    const win::UINT length = win::GetSystemDirectory(folder, sizeof(folder));
    return length && length < sizeof(folder) ? std::string(folder, length) : std::string();
}

std::filesystem::path NativePath(const std::string& windowsPath) {
    return win::NativePath(windowsPath);
}

}  // namespace drivers
