#include <string>

#include "capture/common/registry_values.h"
#include "grab2k_state.h"
#include "win/device_io.h"
#include "win/system.h"
#include "win/time.h"

namespace grab2k {

namespace {

// Drivers written before 13 July 2001 list their adapters only in the registry.
constexpr int64_t kFirstBindingAwareDriver = 4209410;

int64_t DriverDateValue(const win::SYSTEMTIME& date) {
    return 135780 * (int64_t{date.wYear} - 1970) + 31 * int64_t{date.wMonth} + date.wDay;
}

}  // namespace

LibraryState& State() {
    static LibraryState state;
    return state;
}

int CheckConsistency() {
    {
        capture::KeyHolder service;
        if (capture::OpenForReading(win::HKEY_LOCAL_MACHINE, kServiceKey, &service) !=
            win::ERROR_SUCCESS)
            return -1;
    }
    char systemDir[win::MAX_PATH] = {};
    const win::UINT length = win::GetSystemDirectory(systemDir, sizeof(systemDir));
    if (length == 0 || length >= sizeof(systemDir))
        return 0;
    const std::string driverFile = std::string(systemDir) + "\\drivers\\snare2000.sys";
    win::UniqueHandle file(win::CreateFile(driverFile.c_str(), win::GENERIC_READ,
                                           win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING,
                                           win::FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return -1;
    win::FILETIME written{};
    win::SYSTEMTIME date{};
    if (!win::GetFileTime(file.get(), nullptr, nullptr, &written) ||
        !win::FileTimeToSystemTime(&written, &date))
        return 0;
    if (date.wYear < 1970)
        return -1;
    if (DriverDateValue(date) < kFirstBindingAwareDriver) {
        State().legacyList = true;
        return 1;
    }
    return 0;
}

}  // namespace grab2k
