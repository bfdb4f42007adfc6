#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "win/registry.h"

// One open key under HKEY_LOCAL_MACHINE, closed when the object ends. With the key not open
// every call fails. Each call returns 1 exactly when the registry call succeeded.
class CRegistryKey {
  public:
    CRegistryKey() = default;
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens with all access; on failure the key stays null.
    int Open(const char* subKey);
    bool IsOpen() const { return key_ != nullptr; }

    // The value's bytes into the buffer whatever its type, always terminated within `size`.
    int ReadString(const char* name, char* buffer, size_t size);
    int ReadDword(const char* name, uint32_t& value);
    int WriteString(const char* name, const char* text);
    int WriteDword(const char* name, uint32_t value);

    // The whole value, of any length, and its type.
    int ReadValue(const char* name, win::DWORD& type, std::string& data);

  private:
    win::HKEY key_ = nullptr;
};
