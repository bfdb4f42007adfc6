#include "drivers_testing/stand_in_machine.h"

#include <cstdlib>
#include <string>

#include "drivers/testing.h"
#include "win/registry.h"

namespace drivers_testing {

namespace {

void SetValue(const std::string& path, const char* name, win::DWORD type, const void* data,
              win::DWORD size) {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr,
                            win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != win::ERROR_SUCCESS)
        return;
    if (name)
        win::RegSetValueEx(key, name, 0, type, static_cast<const win::BYTE*>(data), size);
    win::RegCloseKey(key);
}

void SetMachineValue(const char* name, win::DWORD type, const void* data, win::DWORD size) {
    SetValue(kProductKey, name, type, data, size);
}

}  // namespace

void WriteMachineText(const std::string& key, const char* name, const std::string& value) {
    SetValue(key, name, win::REG_SZ, value.c_str(), static_cast<win::DWORD>(value.size() + 1));
}

void WriteMachineNumber(const std::string& key, const char* name, uint32_t value) {
    SetValue(key, name, win::REG_DWORD, &value, sizeof(value));
}

void WriteMachineMultiText(const std::string& key, const char* name,
                           const std::vector<std::string>& values) {
    std::string joined;
    for (const auto& value : values)
        joined.append(value).push_back('\0');
    joined.push_back('\0');
    SetValue(key, name, win::REG_MULTI_SZ, joined.data(), static_cast<win::DWORD>(joined.size()));
}

std::string ReadMachineTextForTest(const std::string& key, const char* name) {
    win::HKEY opened = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &opened) !=
        win::ERROR_SUCCESS)
        return "<none>";
    char text[1024] = {};
    win::DWORD size = sizeof(text) - 1;
    const auto status = win::RegQueryValueEx(opened, name, nullptr, nullptr,
                                             reinterpret_cast<win::BYTE*>(text), &size);
    win::RegCloseKey(opened);
    return status == win::ERROR_SUCCESS ? std::string(text) : "<none>";
}

void CreateMachineKey(const std::string& key) {
    SetValue(key, nullptr, 0, nullptr, 0);
}

void DeleteMachineTree(const std::string& key) {
    win::HKEY opened = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &opened) !=
        win::ERROR_SUCCESS)
        return;
    std::vector<std::string> children;
    for (win::DWORD index = 0;; ++index) {
        char name[256];
        win::DWORD size = sizeof(name);
        if (win::RegEnumKeyEx(opened, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            win::ERROR_SUCCESS)
            break;
        children.emplace_back(name, size);
    }
    win::RegCloseKey(opened);
    for (const auto& child : children)
        DeleteMachineTree(key + "\\" + child);
    win::RegDeleteKey(win::HKEY_LOCAL_MACHINE, key.c_str());
}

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
    : programFolder_(install_.path() / "bin"),
      os_("TARNWICK_OS", os),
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
