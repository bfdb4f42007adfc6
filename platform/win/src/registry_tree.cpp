#include <algorithm>

#include "registry_tree.h"

namespace win::registry {
namespace {

char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool FoldedLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldChar(x)) < static_cast<unsigned char>(FoldChar(y));
    });
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldChar(x) == FoldChar(y);
           });
}

std::shared_ptr<Key> FindSubkey(const Key& key, std::string_view name) {
    auto it = std::lower_bound(
        key.subkeys.begin(), key.subkeys.end(), name,
        [](const std::shared_ptr<Key>& k, std::string_view n) { return FoldedLess(k->name, n); });
    if (it != key.subkeys.end() && NamesEqual((*it)->name, name))
        return *it;
    return nullptr;
}

std::shared_ptr<Key> AddSubkey(Key& key, std::string name, bool isVolatile) {
    auto subkey = std::make_shared<Key>();
    subkey->name = std::move(name);
    subkey->isVolatile = isVolatile;
    InsertSubkey(key, subkey);
    return subkey;
}

void InsertSubkey(Key& key, std::shared_ptr<Key> subkey) {
    subkey->parent = &key;
    auto it = std::lower_bound(
        key.subkeys.begin(), key.subkeys.end(), subkey->name,
        [](const std::shared_ptr<Key>& k, const std::string& n) { return FoldedLess(k->name, n); });
    key.subkeys.insert(it, std::move(subkey));
}

void RemoveSubkey(Key& key, const Key& subkey) {
    std::erase_if(key.subkeys, [&](const std::shared_ptr<Key>& k) { return k.get() == &subkey; });
}

void MarkDeleted(Key& key) {
    std::vector<Key*> pending{&key};
    while (!pending.empty()) {
        Key* next = pending.back();
        pending.pop_back();
        next->deleted = true;
        for (auto& subkey : next->subkeys)
            pending.push_back(subkey.get());
    }
}

size_t Depth(const Key& key) {
    size_t depth = 0;
    for (const Key* at = key.parent; at; at = at->parent)
        ++depth;
    return depth;
}

Value* FindValue(Key& key, std::string_view name) {
    for (auto& value : key.values) {
        if (NamesEqual(value.name, name))
            return &value;
    }
    return nullptr;
}

}  // namespace win::registry
