#include "registry/interface_instances.h"

#include <algorithm>

#include "registry/registry_writer.h"
#include "win/error.h"
#include "win/registry.h"

namespace drivers {

namespace {

constexpr size_t kLongestName = 256;

std::vector<KnownInterface> ReadKnown() {
    std::vector<KnownInterface> known;
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kInterfaceInstancesKey, 0, win::KEY_READ,
                          &key) != win::ERROR_SUCCESS)
        return known;
    for (win::DWORD index = 0;; ++index) {
        char name[kLongestName];
        win::DWORD nameSize = sizeof(name);
        win::DWORD type = 0;
        win::DWORD value = 0;
        win::DWORD valueSize = sizeof(value);
        const auto status = win::RegEnumValue(key, index, name, &nameSize, nullptr, &type,
                                              reinterpret_cast<win::BYTE*>(&value), &valueSize);
        if (status == win::ERROR_MORE_DATA)
            continue;
        if (status != win::ERROR_SUCCESS)
            break;
        if (type == win::REG_DWORD && valueSize == sizeof(value) &&
            value >= kFirstInterfaceInstance)
            known.push_back({std::string(name, nameSize), value});
    }
    win::RegCloseKey(key);
    std::sort(known.begin(), known.end(),
              [](const auto& a, const auto& b) { return a.instance < b.instance; });
    return known;
}

}  // namespace

InterfaceInstances::InterfaceInstances() : known_(ReadKnown()) {}

size_t InterfaceInstances::instanceOf(const std::string& name) {
    for (const auto& interface : known_)
        if (interface.name == name)
            return interface.instance;
    const size_t instance = known_.empty() ? kFirstInterfaceInstance : known_.back().instance + 1;
    known_.push_back({name, instance});
    RegistryWriter(kInterfaceInstancesKey, false)
        .setNumber(name.c_str(), static_cast<win::DWORD>(instance));
    return instance;
}

std::vector<KnownInterface> InterfaceInstances::known() const {
    return known_;
}

}  // namespace drivers
