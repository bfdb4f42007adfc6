#pragma once

#include <string>
#include <vector>

#include "win/registry.h"

// A small owner of one open key for writing the descriptions; errors are ignored by design:
// describing adapters is best effort, and the libraries report what they cannot find.
namespace drivers {

class RegistryWriter {
  public:
    // Creates (or opens) HKEY_LOCAL_MACHINE `path`; volatile keys last for this run only.
    RegistryWriter(const std::string& path, bool isVolatile, bool* created = nullptr);
    ~RegistryWriter();
    RegistryWriter(const RegistryWriter&) = delete;
    RegistryWriter& operator=(const RegistryWriter&) = delete;

    bool ok() const { return key_ != nullptr; }
    void setText(const char* name, const std::string& value, win::DWORD type = win::REG_SZ);
    void setNumber(const char* name, win::DWORD value);
    // True when the value was written.
    bool setMultiText(const char* name, const std::vector<std::string>& values);
    bool hasValue(const char* name) const;

  private:
    win::HKEY key_ = nullptr;
};

// One key of HKEY_LOCAL_MACHINE open for reading, closed with its owner; get() is nullptr when it
// could not be opened.
class RegistryReader {
  public:
    explicit RegistryReader(const char* path);
    ~RegistryReader();
    RegistryReader(const RegistryReader&) = delete;
    RegistryReader& operator=(const RegistryReader&) = delete;
    win::HKEY get() const { return key_; }

  private:
    win::HKEY key_ = nullptr;
};

// Deletes HKEY_LOCAL_MACHINE `path` with everything below it.
void DeleteKeyTree(const std::string& path);
// The names of the subkeys of HKEY_LOCAL_MACHINE `path`.
std::vector<std::string> SubkeyNames(const std::string& path);

}  // namespace drivers
