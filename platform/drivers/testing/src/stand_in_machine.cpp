#include "drivers_testing/stand_in_machine.h"

#include <cstdlib>
#include <string>

#include "drivers/testing.h"
#include "win/registry.h"

namespace drivers_testing {

namespace {

void SetMachineValue(const char* name, win::DWORD type, const void* data, win::DWORD size) {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr,
                            win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != win::ERROR_SUCCESS)
        return;
    win::RegSetValueEx(key, name, 0, type, static_cast<const win::BYTE*>(data), size);
    win::RegCloseKey(key);
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
        previous_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

StandInMachine::StandInMachine(const char* os, size_t adapters)
    : os_("TARNWICK_OS", os),
      systemDir_("TARNWICK_SYSTEM_DIR", (install_.path() / "system").c_str()) {
    std::filesystem::create_directories(binDir());
    std::filesystem::create_directories(systemDir());
    for (const char* image : {"Snare95.vxd", "SnareNT.sys", "snare2000.sys"})
        std::filesystem::copy_file(std::filesystem::path(TW_DRIVER_IMAGES_DIR) / image,
                                   binDir() / image);
    const std::string installDir = install_.path().string();
    SetMachineValue("InstallDir", win::REG_SZ, installDir.c_str(),
                    static_cast<win::DWORD>(installDir.size() + 1));
    const win::DWORD rcvBuf = 100;
    SetMachineValue("RcvBuf", win::REG_DWORD, &rcvBuf, sizeof(rcvBuf));
    drivers::testing::Reboot(adapters);
}

StandInMachine::~StandInMachine() {
    drivers::testing::ClearFailures();
}

std::filesystem::path StandInMachine::protocolDriverFile() const {
    return systemDir() / "drivers" / "snare2000.sys";
}

}  // namespace drivers_testing
