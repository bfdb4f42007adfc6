#include "enum_walk.h"

#include <cstring>
#include <string>
#include <string_view>

#include "capture/common/text.h"

namespace grab95 {

namespace {

constexpr uint32_t kMaxKeysPerLevel = 300;
constexpr char kEnumKey[] = "Enum";
constexpr char kClassNetKey[] = "System\\CurrentControlSet\\Services\\Class\\Net";
constexpr char kDialUpVxd[] = "pppmac.vxd";
// "Driver" holds the class key ("Net\0000"); the adapter's name is what follows "Net\".
constexpr size_t kDriverPrefix = 4;

using capture::kTextSize;

bool HasAnyValue(win::HKEY key) {
    char name[kTextSize];
    win::DWORD nameSize = sizeof(name);
    win::DWORD dataSize = 0;
    const win::LONG status =
        win::RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, &dataSize);
    return status == win::ERROR_SUCCESS || status == win::ERROR_MORE_DATA;
}

}  // namespace

void EnumWalk::reset() {
    bus_ = device_ = instance_ = found_ = 0;
    busKey_.reset();
}

void EnumWalk::finish() {
    busKey_.reset();
}

EnumWalk::BusState EnumWalk::openBus() {
    capture::KeyHolder enumKey;
    if (capture::OpenForReading(win::HKEY_LOCAL_MACHINE, kEnumKey, &enumKey) != win::ERROR_SUCCESS)
        return BusState::End;
    char busName[kTextSize];
    if (capture::SubkeyName(enumKey.get(), bus_, busName, sizeof(busName)) != win::ERROR_SUCCESS)
        return BusState::End;
    const std::string path = std::string(kEnumKey) + "\\" + busName;
    return capture::OpenForReading(win::HKEY_LOCAL_MACHINE, path.c_str(), &busKey_) ==
                   win::ERROR_SUCCESS
               ? BusState::Opened
               : BusState::Unopenable;
}

void EnumWalk::nextBus() {
    busKey_.reset();
    ++bus_;
    device_ = instance_ = 0;
}

bool EnumWalk::next(char* name, char* display) {
    while (bus_ < kMaxKeysPerLevel) {
        if (!busKey_) {
            const BusState state = openBus();
            if (state == BusState::End)
                return false;
            if (state == BusState::Unopenable) {
                nextBus();
                continue;
            }
        }
        bool busFailed = false;
        while (!busFailed && device_ < kMaxKeysPerLevel) {
            char deviceName[kTextSize];
            if (capture::SubkeyName(busKey_.get(), device_, deviceName, sizeof(deviceName)) !=
                win::ERROR_SUCCESS)
                break;
            capture::KeyHolder deviceKey;
            if (capture::OpenForReading(busKey_.get(), deviceName, &deviceKey) !=
                win::ERROR_SUCCESS) {
                ++device_;
                instance_ = 0;
                continue;
            }
            while (instance_ < kMaxKeysPerLevel) {
                char instanceName[kTextSize];
                if (capture::SubkeyName(deviceKey.get(), instance_, instanceName,
                                        sizeof(instanceName)) != win::ERROR_SUCCESS)
                    break;
                ++instance_;
                capture::KeyHolder instanceKey;
                if (capture::OpenForReading(deviceKey.get(), instanceName, &instanceKey) !=
                    win::ERROR_SUCCESS)
                    continue;
                const Verdict verdict = examine(instanceKey.get(), name, display);
                if (verdict == Verdict::Adapter)
                    return true;
                if (verdict == Verdict::RegistryFailure) {
                    busFailed = true;
                    break;
                }
            }
            if (busFailed)
                break;
            ++device_;
            instance_ = 0;
        }
        nextBus();
    }
    return false;
}

EnumWalk::Verdict EnumWalk::examine(win::HKEY instance, char* name, char* display) {
    char text[kTextSize];
    if (capture::ReadValueText(instance, "Class", text, sizeof(text)) != win::ERROR_SUCCESS ||
        std::strcmp(text, "Net") != 0)
        return Verdict::Skip;
    char description[kTextSize];
    char driver[kTextSize];
    if (capture::ReadValueText(instance, "DeviceDesc", description, sizeof(description)) !=
            win::ERROR_SUCCESS ||
        capture::ReadValueText(instance, "Driver", driver, sizeof(driver)) != win::ERROR_SUCCESS)
        return Verdict::RegistryFailure;
    // A "Driver" text too short to hold a class key names nothing.
    if (strnlen(driver, sizeof(driver)) <= kDriverPrefix)
        return Verdict::Skip;
    const char* adapterName = driver + kDriverPrefix;

    capture::KeyHolder bindings;
    if (capture::OpenForReading(instance, "Bindings", &bindings) != win::ERROR_SUCCESS)
        return Verdict::RegistryFailure;
    const bool bound = HasAnyValue(bindings.get());

    const std::string classKey = std::string(kClassNetKey) + "\\" + adapterName;
    char vxds[kTextSize];
    if (capture::ReadMachineText(classKey.c_str(), "DeviceVxDs", vxds, sizeof(vxds)) !=
        win::ERROR_SUCCESS)
        return Verdict::RegistryFailure;
    if (!bound || std::strcmp(vxds, kDialUpVxd) == 0)
        return Verdict::Skip;

    capture::CopyText(name, kTextSize, adapterName);
    capture::FormatNumbered(display, kTextSize, ++found_, description);
    return Verdict::Adapter;
}

}  // namespace grab95
