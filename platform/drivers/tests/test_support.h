#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "drivers/adapter.h"
#include "win/device_io.h"
#include "win/registry.h"

namespace drivers_test {

inline std::vector<uint8_t> Frame(size_t length, const drivers::StationAddress& source,
                                  uint8_t fill = 0x5A) {
    std::vector<uint8_t> frame(length, fill);
    for (size_t i = 0; i < 6 && i < length; ++i)
        frame[i] = 0xFF;
    for (size_t i = 0; i < 6 && 6 + i < length; ++i)
        frame[6 + i] = source[i];
    return frame;
}

inline std::string MachineText(const std::string& key, const char* value) {
    win::HKEY opened = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &opened) !=
        win::ERROR_SUCCESS)
        return "<no key>";
    char text[512] = {};
    win::DWORD size = sizeof(text) - 1;
    const auto status = win::RegQueryValueEx(opened, value, nullptr, nullptr,
                                             reinterpret_cast<win::BYTE*>(text), &size);
    win::RegCloseKey(opened);
    if (status != win::ERROR_SUCCESS)
        return "<no value>";
    return std::string(text, size);
}

inline uint32_t Le32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

}  // namespace drivers_test
