#include <string>

#include "capture/common/legacy_exports.h"
#include "capture/common/os_family.h"
#include "capture/common/time_stamp.h"
#include "service_walk.h"
#include "win/device_io.h"
#include "win/services.h"

namespace capture {

namespace {

constexpr char kDriverName[] = "SnareNT";

// Installs the kernel driver service from the installation's bin folder, starts it and opens
// its device.
win::HANDLE OpenSnareNt(const char* key) {
    char installDir[kTextSize];
    if (ReadMachineText(key, "InstallDir", installDir, sizeof(installDir)) != win::ERROR_SUCCESS)
        return nullptr;
    const std::string driverPath = std::string(installDir) + "\\bin\\" + kDriverName + ".sys";
    const win::SC_HANDLE manager = win::OpenSCManager(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return nullptr;
    win::HANDLE device = nullptr;
    win::SC_HANDLE created = win::CreateService(
        manager, kDriverName, kDriverName, win::SERVICE_ALL_ACCESS, win::SERVICE_KERNEL_DRIVER,
        win::SERVICE_DEMAND_START, win::SERVICE_ERROR_NORMAL, driverPath.c_str(), nullptr, nullptr,
        nullptr, nullptr, nullptr);
    if (created || win::GetLastError() == win::ERROR_SERVICE_EXISTS) {
        if (created)
            win::CloseServiceHandle(created);
        if (win::SC_HANDLE service =
                win::OpenService(manager, kDriverName, win::SERVICE_ALL_ACCESS)) {
            const bool started = win::StartService(service, 0, nullptr) ||
                                 win::GetLastError() == win::ERROR_SERVICE_ALREADY_RUNNING;
            win::CloseServiceHandle(service);
            if (started) {
                const std::string deviceName = std::string("\\\\.\\") + kDriverName;
                device = win::CreateFile(deviceName.c_str(), win::GENERIC_READ | win::GENERIC_WRITE,
                                         0, nullptr, win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL,
                                         nullptr);
                if (device == win::INVALID_HANDLE_VALUE)
                    device = nullptr;
            }
        }
    }
    win::CloseServiceHandle(manager);
    return device;
}

// The driver gives absolute day numbers.
int32_t DeltaFromDayOne() {
    return -DayNumberOf1997();
}

std::unique_ptr<AdapterEnumerator> MakeServiceWalk() {
    return std::make_unique<grabnt::ServiceWalk>();
}

}  // namespace

LegacyLibrary& ThisLibrary() {
    static LegacyLibrary library(
        LegacyFamily{&snare::kSnareNtCodes, &OpenSnareNt, &DeltaFromDayOne, &MakeServiceWalk});
    return library;
}

}  // namespace capture

extern "C" {

int CheckOS(void) {
    return capture::Exported(0, [] { return capture::RunningOnNtPlatform() ? 1 : 0; });
}

void SubProName(char* name, uint32_t* major, uint32_t* minor) {
    capture::SetSubProgram(name, major, minor, "WindowsNT");
}

}  // extern "C"
