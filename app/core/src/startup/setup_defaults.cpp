#include "core/startup/setup_defaults.h"

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "win/error.h"
#include "win/registry.h"

namespace core {
namespace {

struct DefaultValue {
    const char* name;
    const char* text;  // nullptr: a number
    uint32_t number;
};

const std::string kTreeDefault(64, '1');

const DefaultValue kDefaults[] = {
    {"Adapter", "", 0},           {"PacketNum", nullptr, 9999},
    {"HistoryNum", nullptr, 30},  {"EventNum", nullptr, 1000},
    {"SysEnv", "11111111111", 0}, {"Tree", kTreeDefault.c_str(), 0},
    {"RcvBuf", nullptr, 8192},    {"PreCapNum", nullptr, 0},
    {"AftCapNum", nullptr, 0},    {"HdSliceNum", nullptr, 100u << 20},
    {"HdCyclic", nullptr, 0},     {"Window", "", 0},
};

bool WriteText(win::HKEY key, const char* name, const std::string& text) {
    return win::RegSetValueEx(key, name, 0, win::REG_SZ,
                              reinterpret_cast<const win::BYTE*>(text.c_str()),
                              static_cast<win::DWORD>(text.size() + 1)) == win::ERROR_SUCCESS;
}

bool WriteNumber(win::HKEY key, const char* name, uint32_t number) {
    return win::RegSetValueEx(key, name, 0, win::REG_DWORD,
                              reinterpret_cast<const win::BYTE*>(&number),
                              sizeof number) == win::ERROR_SUCCESS;
}

bool HasValue(win::HKEY key, const char* name) {
    win::DWORD size = 0;
    return win::RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &size) == win::ERROR_SUCCESS;
}

}  // namespace

int InstallSettings(const std::string& installDir) {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, TARNWICK_PRODUCT_KEY, 0, nullptr,
                            win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != win::ERROR_SUCCESS)
        return 0;
    bool all = WriteText(key, "InstallDir", installDir);
    for (const DefaultValue& value : kDefaults) {
        if (HasValue(key, value.name))
            continue;
        all = (value.text ? WriteText(key, value.name, value.text)
                          : WriteNumber(key, value.name, value.number)) &&
              all;
    }
    win::RegCloseKey(key);
    return all ? 1 : 0;
}

}  // namespace core
