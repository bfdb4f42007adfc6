#include "core/registry_key.h"

#include <cstring>

#include "win/error.h"

using namespace win;

CRegistryKey::~CRegistryKey() {
    if (key_)
        RegCloseKey(key_);
}

int CRegistryKey::Open(const char* subKey) {
    if (key_)
        RegCloseKey(key_);
    key_ = nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    key_ = key;
    return 1;
}

int CRegistryKey::ReadString(const char* name, char* buffer, size_t size) {
    if (!key_ || !buffer || size == 0)
        return 0;
    DWORD dataSize = static_cast<DWORD>(size);
    DWORD type = 0;
    if (RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &dataSize) !=
        ERROR_SUCCESS)
        return 0;
    // A value stored without its terminator still ends inside the buffer.
    buffer[dataSize < size ? dataSize : size - 1] = '\0';
    return 1;
}

int CRegistryKey::ReadDword(const char* name, uint32_t& value) {
    if (!key_)
        return 0;
    BYTE bytes[4] = {};
    DWORD dataSize = sizeof bytes;
    DWORD type = 0;
    if (RegQueryValueEx(key_, name, nullptr, &type, bytes, &dataSize) != ERROR_SUCCESS)
        return 0;
    value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
            uint32_t{bytes[3]} << 24;
    return 1;
}

int CRegistryKey::WriteString(const char* name, const char* text) {
    if (!key_ || !text)
        return 0;
    DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    return RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
           ERROR_SUCCESS;
}

int CRegistryKey::WriteDword(const char* name, uint32_t value) {
    if (!key_)
        return 0;
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return RegSetValueEx(key_, name, 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

int CRegistryKey::ReadValue(const char* name, DWORD& type, std::string& data) {
    if (!key_)
        return 0;
    // The value may change between the size query and the read; try again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueEx(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return 0;
        data.assign(size, '\0');
        LONG status = RegQueryValueEx(key_, name, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_SUCCESS) {
            data.resize(size);
            return 1;
        }
        if (status != ERROR_MORE_DATA)
            return 0;
    }
    return 0;
}
