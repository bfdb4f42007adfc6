#include "capture/common/registry_values.h"

#include <cstring>

namespace capture {

win::LONG OpenForReading(win::HKEY parent, const char* subKey, KeyHolder* key) {
    return win::RegOpenKeyEx(parent, subKey, 0, win::KEY_READ, key->out());
}

win::LONG ReadMachineDword(const char* key, const char* valueName, uint32_t* value) {
    if (!value)
        return win::ERROR_INVALID_PARAMETER;
    KeyHolder opened;
    win::LONG status = OpenForReading(win::HKEY_LOCAL_MACHINE, key, &opened);
    if (status != win::ERROR_SUCCESS)
        return status;
    win::BYTE data[4] = {};
    win::DWORD size = sizeof(data);
    status = win::RegQueryValueEx(opened.get(), valueName, nullptr, nullptr, data, &size);
    if (status == win::ERROR_SUCCESS)
        std::memcpy(value, data, sizeof(data));
    return status;
}

win::LONG WriteMachineDword(const char* key, const char* valueName, uint32_t value) {
    KeyHolder opened;
    win::LONG status = win::RegOpenKeyEx(
        win::HKEY_LOCAL_MACHINE, key, 0,
        win::KEY_QUERY_VALUE | win::KEY_SET_VALUE | win::KEY_CREATE_SUB_KEY, opened.out());
    if (status != win::ERROR_SUCCESS)
        return status;
    return win::RegSetValueEx(opened.get(), valueName, 0, win::REG_DWORD,
                              reinterpret_cast<const win::BYTE*>(&value), sizeof(value));
}

win::LONG ReadValueText(win::HKEY key, const char* valueName, char* buffer, size_t size) {
    if (!buffer || size < 2)
        return win::ERROR_INVALID_PARAMETER;
    std::memset(buffer, 0, size);
    win::DWORD got = static_cast<win::DWORD>(size);
    const win::LONG status = win::RegQueryValueEx(key, valueName, nullptr, nullptr,
                                                  reinterpret_cast<win::BYTE*>(buffer), &got);
    // A value that fills the buffer without its terminator still ends within it.
    if (status == win::ERROR_SUCCESS)
        buffer[size - 1] = '\0';
    return status;
}

win::LONG ReadMachineText(const char* key, const char* valueName, char* buffer, size_t size) {
    KeyHolder opened;
    const win::LONG status = OpenForReading(win::HKEY_LOCAL_MACHINE, key, &opened);
    if (status != win::ERROR_SUCCESS)
        return status;
    return ReadValueText(opened.get(), valueName, buffer, size);
}

win::LONG SubkeyName(win::HKEY key, uint32_t index, char* name, size_t size) {
    win::DWORD length = static_cast<win::DWORD>(size);
    return win::RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace capture
