#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

// The in-memory form of one root key and the text form of its file.
namespace win::registry {

// The limits of the registry this stands in for: longer names, deeper paths and larger values
// are refused, so that no file holds what the next start could not read back.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueSize = 1u << 20;

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<uint8_t> data;
};

struct Key {
    std::string name;
    Key* parent = nullptr;  // the parent owns its subkeys
    bool isVolatile = false;
    bool deleted = false;
    std::vector<std::shared_ptr<Key>> subkeys;  // in case-insensitive name order
    std::vector<Value> values;                  // in order of creation
};

// ASCII-only folding: bytes above 0x7F are halves of double-byte characters and stay as they are.
std::string FoldCase(std::string_view text);
bool NamesEqual(std::string_view a, std::string_view b);

std::shared_ptr<Key> FindSubkey(const Key& key, std::string_view name);
// Inserts in name order; returns the new key.
std::shared_ptr<Key> AddSubkey(Key& key, std::string name, bool isVolatile);
// Puts a removed subkey back in its place.
void InsertSubkey(Key& key, std::shared_ptr<Key> subkey);
void RemoveSubkey(Key& key, const Key& subkey);
// Marks the key and everything below it deleted, so that open handles notice.
void MarkDeleted(Key& key);
// The number of names on the key's path from its root (0 for the root).
size_t Depth(const Key& key);

Value* FindValue(Key& key, std::string_view name);

// The text form of a root key's persistent keys and values.
std::string Serialize(const Key& root);

struct ParseResult {
    std::shared_ptr<Key> root;  // null when the text is refused
    std::string error;          // what is wrong, with its line number
    DWORD status = 0;           // ERROR_REGISTRY_CORRUPT, or ERROR_INVALID_PARAMETER past a limit
};
ParseResult Parse(const uint8_t* bytes, size_t size);

}  // namespace win::registry
