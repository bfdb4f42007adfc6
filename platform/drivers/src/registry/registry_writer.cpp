#include "registry/registry_writer.h"

#include "win/error.h"

namespace drivers {

RegistryWriter::RegistryWriter(const std::string& path, bool isVolatile, bool* created) {
    win::DWORD disposition = 0;
    const win::DWORD options = isVolatile ? win::REG_OPTION_VOLATILE : win::REG_OPTION_NON_VOLATILE;
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, options,
                            win::KEY_ALL_ACCESS, nullptr, &key_,
                            &disposition) != win::ERROR_SUCCESS)
        key_ = nullptr;
    if (created)
        *created = key_ && disposition == win::REG_CREATED_NEW_KEY;
}

RegistryWriter::~RegistryWriter() {
    if (key_)
        win::RegCloseKey(key_);
}

void RegistryWriter::setText(const char* name, const std::string& value, win::DWORD type) {
    if (!key_)
        return;
    win::RegSetValueEx(key_, name, 0, type, reinterpret_cast<const win::BYTE*>(value.c_str()),
                       static_cast<win::DWORD>(value.size() + 1));
}

void RegistryWriter::setNumber(const char* name, win::DWORD value) {
    if (!key_)
        return;
    win::RegSetValueEx(key_, name, 0, win::REG_DWORD, reinterpret_cast<const win::BYTE*>(&value),
                       sizeof(value));
}

bool RegistryWriter::setMultiText(const char* name, const std::vector<std::string>& values) {
    if (!key_)
        return false;
    std::string joined;
    for (const auto& value : values) {
        joined += value;
        joined.push_back('\0');
    }
    joined.push_back('\0');
    return win::RegSetValueEx(key_, name, 0, win::REG_MULTI_SZ,
                              reinterpret_cast<const win::BYTE*>(joined.data()),
                              static_cast<win::DWORD>(joined.size())) == win::ERROR_SUCCESS;
}

bool RegistryWriter::hasValue(const char* name) const {
    win::DWORD size = 0;
    return key_ &&
           win::RegQueryValueEx(key_, name, nullptr, nullptr, nullptr, &size) == win::ERROR_SUCCESS;
}

RegistryReader::RegistryReader(const char* path) {
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_READ, &key_) !=
        win::ERROR_SUCCESS)
        key_ = nullptr;
}

RegistryReader::~RegistryReader() {
    if (key_)
        win::RegCloseKey(key_);
}

std::vector<std::string> SubkeyNames(const std::string& path) {
    std::vector<std::string> names;
    const RegistryReader key(path.c_str());
    if (!key.get())
        return names;
    for (win::DWORD index = 0;; ++index) {
        char name[256];
        win::DWORD size = sizeof(name);
        if (win::RegEnumKeyEx(key.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            win::ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    return names;
}

void DeleteKeyTree(const std::string& path) {
    for (const auto& child : SubkeyNames(path))
        DeleteKeyTree(path + "\\" + child);
    win::RegDeleteKey(win::HKEY_LOCAL_MACHINE, path.c_str());
}

}  // namespace drivers
