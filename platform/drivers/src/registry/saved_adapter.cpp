#include "registry/saved_adapter.h"

#include <cstring>

#include "registry/registry_writer.h"
#include "win/error.h"
#include "win/registry.h"

namespace drivers {

namespace {

constexpr char kProductKey[] = "SOFTWARE\\Ostrel\\Tarnwick";

}  // namespace

std::string SavedAdapterName() {
    const RegistryReader key(kProductKey);
    char name[256] = {};
    win::DWORD size = sizeof(name) - 1;
    win::DWORD type = 0;
    if (!key.get() ||
        win::RegQueryValueEx(key.get(), "Adapter", nullptr, &type,
                             reinterpret_cast<win::BYTE*>(name), &size) != win::ERROR_SUCCESS ||
        type != win::REG_SZ)
        return {};
    return std::string(name, strnlen(name, size));
}

}  // namespace drivers
