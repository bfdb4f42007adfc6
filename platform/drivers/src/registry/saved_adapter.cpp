#include "registry/saved_adapter.h"

#include <cstring>

#include "win/error.h"
#include "win/registry.h"

namespace drivers {

namespace {

constexpr char kProductKey[] = "SOFTWARE\\Ostrel\\Tarnwick";

}  // namespace

std::string SavedAdapterName() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kProductKey, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS)
        return {};
    char name[256] = {};
    win::DWORD size = sizeof(name) - 1;
    win::DWORD type = 0;
    const auto status = win::RegQueryValueEx(key, "Adapter", nullptr, &type,
                                             reinterpret_cast<win::BYTE*>(name), &size);
    win::RegCloseKey(key);
    if (status != win::ERROR_SUCCESS || type != win::REG_SZ)
        return {};
    return std::string(name, strnlen(name, size));
}

}  // namespace drivers
