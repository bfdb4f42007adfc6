#include "win/registry.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <vector>

#include "registry_store.h"

namespace win {
namespace {

using registry::Hive;
using registry::Key;
using registry::Value;

constexpr REGSAM kChangingRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
constexpr size_t kMaxValueNameLength = 16383;

constexpr LONG Status(DWORD error) {
    return static_cast<LONG>(error);
}

class OpenKey : public KernelObject {
  public:
    OpenKey(std::shared_ptr<Hive> hive, std::shared_ptr<Key> key, REGSAM access)
        : hive(std::move(hive)), key(std::move(key)), access(access) {}

    std::shared_ptr<Hive> hive;
    std::shared_ptr<Key> key;
    REGSAM access;
};

struct Resolved {
    std::shared_ptr<Hive> hive;
    std::shared_ptr<Key> key;
    REGSAM access = 0;
};

bool IsRoot(HKEY key) {
    return !registry::FileName(key).empty();
}

// Looks an HKEY up without touching the caller's last error; the registry lock is held.
LONG Resolve(HKEY handle, Resolved& out) {
    if (IsRoot(handle)) {
        LONG status = ERROR_SUCCESS;
        out.hive = registry::HiveOf(handle, status);
        if (!out.hive)
            return status;
        out.key = out.hive->root;
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    DWORD saved = GetLastError();
    auto open = std::dynamic_pointer_cast<OpenKey>(LookupHandle(reinterpret_cast<HANDLE>(handle)));
    SetLastError(saved);
    if (!open)
        return Status(ERROR_INVALID_HANDLE);
    if (open->hive->detached || open->key->deleted)
        return Status(ERROR_KEY_DELETED);
    out = {open->hive, open->key, open->access};
    return ERROR_SUCCESS;
}

// Resolve, then the right the call needs on the key.
LONG ResolveFor(HKEY handle, REGSAM needed, Resolved& out) {
    if (LONG status = Resolve(handle, out))
        return status;
    return (out.access & needed) ? ERROR_SUCCESS : Status(ERROR_ACCESS_DENIED);
}

// Splits "a\b\c" into its names; a trailing backslash is allowed, empty names are not.
LONG SplitPath(const char* path, std::vector<std::string_view>& names) {
    names.clear();
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        size_t separator = rest.find('\\');
        std::string_view name = rest.substr(0, separator);
        if (name.empty())
            return Status(ERROR_BAD_PATHNAME);
        if (name.size() > registry::kMaxKeyNameLength)
            return Status(ERROR_INVALID_PARAMETER);
        names.push_back(name);
        if (separator == std::string_view::npos)
            break;
        rest.remove_prefix(separator + 1);
    }
    return ERROR_SUCCESS;
}

std::shared_ptr<Key> Walk(std::shared_ptr<Key> key, const std::vector<std::string_view>& names) {
    for (auto name : names) {
        key = registry::FindSubkey(*key, name);
        if (!key)
            return nullptr;
    }
    return key;
}

LONG NewHandle(const Resolved& at, std::shared_ptr<Key> key, REGSAM desired, PHKEY result) {
    DWORD saved = GetLastError();
    HANDLE handle = AddHandle(std::make_shared<OpenKey>(at.hive, std::move(key), desired));
    SetLastError(saved);
    if (!handle)
        return Status(ERROR_OUTOFMEMORY);
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

// Writes the hive when a persistent key changed; on failure runs `undo` so that memory and
// file agree.
template <typename Undo>
LONG Commit(const Hive& hive, const Key& changed, Undo undo) {
    if (changed.isVolatile)
        return ERROR_SUCCESS;
    LONG status = registry::Save(hive);
    if (status != ERROR_SUCCESS)
        undo();
    return status;
}

// Copies a value's bytes the way RegQueryValueEx does.
LONG CopyData(const Value& value, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (data && !dataSize)
        return Status(ERROR_INVALID_PARAMETER);
    if (type)
        *type = value.type;
    const auto size = static_cast<DWORD>(value.data.size());
    if (!data) {
        if (dataSize)
            *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return Status(ERROR_MORE_DATA);
    }
    if (size)
        std::memcpy(data, value.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// Copies a name with its terminator into a buffer of *size characters.
LONG CopyName(const std::string& name, char* buffer, DWORD* size) {
    if (!buffer || !size)
        return Status(ERROR_INVALID_PARAMETER);
    if (name.size() + 1 > *size)
        return Status(ERROR_MORE_DATA);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Runs a registry call under the lock; no exception leaves the library.
template <typename Body>
LONG Locked(Body body) {
    try {
        std::lock_guard lock(registry::Mutex());
        return body();
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    } catch (...) {
        return Status(ERROR_REGISTRY_IO_FAILED);
    }
}

// Runs a call on an open key under the lock, once the key is found to carry the `needed` right.
template <typename Body>
LONG LockedFor(HKEY key, REGSAM needed, Body body) {
    return Locked([&]() -> LONG {
        Resolved at;
        if (LONG status = ResolveFor(key, needed, at))
            return status;
        return body(at);
    });
}

// Resolves the key and splits the path below it; the registry lock is held.
LONG ResolvePath(HKEY key, const char* subKey, Resolved& at, std::vector<std::string_view>& names) {
    if (LONG status = Resolve(key, at))
        return status;
    return SplitPath(subKey, names);
}

// Resolves the key and finds the existing key at the path below it; the registry lock is held.
LONG FindKey(HKEY key, const char* subKey, Resolved& at, std::shared_ptr<Key>& target) {
    std::vector<std::string_view> names;
    if (LONG status = ResolvePath(key, subKey, at, names))
        return status;
    target = Walk(at.key, names);
    return target ? ERROR_SUCCESS : Status(ERROR_FILE_NOT_FOUND);
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM desired, PHKEY result) {
    if (!result)
        return Status(ERROR_INVALID_PARAMETER);
    return Locked([&]() -> LONG {
        Resolved at;
        std::shared_ptr<Key> target;
        if (LONG status = FindKey(key, subKey, at, target))
            return status;
        if ((desired & kChangingRights) && !registry::CanWrite(*at.hive)) {
            return Status(ERROR_ACCESS_DENIED);
        }
        return NewHandle(at, target, desired, result);
    });
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD options, REGSAM desired,
                    const SECURITY_ATTRIBUTES*, PHKEY result, DWORD* disposition) {
    if (!result || !subKey)
        return Status(ERROR_INVALID_PARAMETER);
    if (options & ~REG_OPTION_VOLATILE)
        return Status(ERROR_INVALID_PARAMETER);
    return Locked([&]() -> LONG {
        Resolved at;
        std::vector<std::string_view> names;
        if (LONG status = ResolvePath(key, subKey, at, names))
            return status;
        if (registry::Depth(*at.key) + names.size() > registry::kMaxKeyDepth)
            return Status(ERROR_INVALID_PARAMETER);

        auto current = at.key;
        size_t found = 0;
        for (; found < names.size(); ++found) {
            auto next = registry::FindSubkey(*current, names[found]);
            if (!next)
                break;
            current = next;
        }
        const bool creating = found < names.size();
        const bool isVolatile = (options & REG_OPTION_VOLATILE) != 0;
        if (creating) {
            if (!(at.access & KEY_CREATE_SUB_KEY))
                return Status(ERROR_ACCESS_DENIED);
            if (current->isVolatile && !isVolatile)
                return Status(ERROR_CHILD_MUST_BE_VOLATILE);
        }
        const bool persistentChange = creating && !isVolatile;
        if ((persistentChange || (desired & kChangingRights)) && !registry::CanWrite(*at.hive)) {
            return Status(ERROR_ACCESS_DENIED);
        }
        if (creating) {
            Key* attachedTo = current.get();
            std::shared_ptr<Key> first;
            for (size_t i = found; i < names.size(); ++i) {
                current = registry::AddSubkey(*current, std::string(names[i]), isVolatile);
                if (!first)
                    first = current;
            }
            LONG status =
                Commit(*at.hive, *first, [&] { registry::RemoveSubkey(*attachedTo, *first); });
            if (status != ERROR_SUCCESS)
                return status;
        }
        if (LONG status = NewHandle(at, current, desired, result))
            return status;
        if (disposition)
            *disposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    if (IsRoot(key))
        return ERROR_SUCCESS;
    return Locked([&]() -> LONG {
        DWORD saved = GetLastError();
        auto handle = reinterpret_cast<HANDLE>(key);
        bool isKey = std::dynamic_pointer_cast<OpenKey>(LookupHandle(handle)) != nullptr;
        if (isKey)
            RemoveHandle(handle);
        SetLastError(saved);
        return isKey ? ERROR_SUCCESS : Status(ERROR_INVALID_HANDLE);
    });
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize) {
    if (reserved)
        return Status(ERROR_INVALID_PARAMETER);
    return LockedFor(key, KEY_QUERY_VALUE, [&](Resolved& at) -> LONG {
        const Value* value = registry::FindValue(*at.key, valueName ? valueName : "");
        if (!value)
            return Status(ERROR_FILE_NOT_FOUND);
        return CopyData(*value, type, data, dataSize);
    });
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                   DWORD dataSize) {
    if (!data && dataSize)
        return Status(ERROR_INVALID_PARAMETER);
    std::string_view name = valueName ? valueName : "";
    if (name.size() > kMaxValueNameLength || dataSize > registry::kMaxValueSize)
        return Status(ERROR_INVALID_PARAMETER);
    return LockedFor(key, KEY_SET_VALUE, [&](Resolved& at) -> LONG {
        Value replacement{std::string(name), type, {data, data + dataSize}};
        if (Value* existing = registry::FindValue(*at.key, name)) {
            replacement.name = existing->name;
            std::swap(*existing, replacement);
            return Commit(*at.hive, *at.key,
                          [&] { *registry::FindValue(*at.key, name) = std::move(replacement); });
        }
        at.key->values.push_back(std::move(replacement));
        return Commit(*at.hive, *at.key, [&] { at.key->values.pop_back(); });
    });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
    std::string_view name = valueName ? valueName : "";
    return LockedFor(key, KEY_SET_VALUE, [&](Resolved& at) -> LONG {
        auto& values = at.key->values;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!registry::NamesEqual(it->name, name))
                continue;
            const auto position = it - values.begin();
            Value removed = std::move(*it);
            values.erase(it);
            return Commit(*at.hive, *at.key,
                          [&] { values.insert(values.begin() + position, std::move(removed)); });
        }
        return Status(ERROR_FILE_NOT_FOUND);
    });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    if (!subKey || !*subKey)
        return Status(ERROR_INVALID_PARAMETER);
    return Locked([&]() -> LONG {
        Resolved at;
        std::shared_ptr<Key> target;
        if (LONG status = FindKey(key, subKey, at, target))
            return status;
        if (!target->subkeys.empty())
            return Status(ERROR_ACCESS_DENIED);
        if (!target->isVolatile && !registry::CanWrite(*at.hive))
            return Status(ERROR_ACCESS_DENIED);
        Key* parent = target->parent;
        registry::RemoveSubkey(*parent, *target);
        LONG status = Commit(*at.hive, *target, [&] { registry::InsertSubkey(*parent, target); });
        if (status == ERROR_SUCCESS)
            registry::MarkDeleted(*target);
        return status;
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  char* keyClass, DWORD* keyClassSize, FILETIME* lastWriteTime) {
    if (reserved)
        return Status(ERROR_INVALID_PARAMETER);
    return LockedFor(key, KEY_ENUMERATE_SUB_KEYS, [&](Resolved& at) -> LONG {
        if (index >= at.key->subkeys.size())
            return Status(ERROR_NO_MORE_ITEMS);
        if (LONG status = CopyName(at.key->subkeys[index]->name, name, nameSize))
            return status;
        if (keyClass && keyClassSize && *keyClassSize > 0) {
            keyClass[0] = '\0';
            *keyClassSize = 0;
        }
        if (lastWriteTime)
            *lastWriteTime = {0, 0};
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize) {
    if (reserved)
        return Status(ERROR_INVALID_PARAMETER);
    return LockedFor(key, KEY_QUERY_VALUE, [&](Resolved& at) -> LONG {
        if (index >= at.key->values.size())
            return Status(ERROR_NO_MORE_ITEMS);
        const Value& value = at.key->values[index];
        if (LONG status = CopyName(value.name, valueName, valueNameSize))
            return status;
        return CopyData(value, type, data, dataSize);
    });
}

void ResetRegistry() {
    std::lock_guard lock(registry::Mutex());
    registry::ResetHives();
}

std::string RegistryFolder() {
    try {
        std::lock_guard lock(registry::Mutex());
        return registry::Folder();
    } catch (...) {
        return {};
    }
}

std::string RegistryFilePath(HKEY root) {
    try {
        std::string name = registry::FileName(root);
        if (name.empty())
            return {};
        std::lock_guard lock(registry::Mutex());
        return (std::filesystem::path(registry::Folder()) / name).string();
    } catch (...) {
        return {};
    }
}

}  // namespace win
