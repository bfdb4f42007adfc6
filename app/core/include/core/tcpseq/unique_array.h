#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace core {

// Fixed-size items, each held once, in the order first added.
class CUniqueArray {
  public:
    explicit CUniqueArray(size_t itemSize) : itemSize_(itemSize) {}

    // Appends a copy unless an equal item (byte comparison) is held; true when appended.
    bool AddUnique(const void* item);
    bool Contains(const void* item) const;
    // Copies item i out; 0 when i is past the end.
    int GetAt(size_t i, void* out) const;
    const uint8_t* ItemAt(size_t i) const { return items_.data() + i * itemSize_; }
    size_t GetCount() const { return itemSize_ ? items_.size() / itemSize_ : 0; }
    void RemoveAll();

  private:
    size_t itemSize_;
    std::vector<uint8_t> items_;
    std::unordered_set<std::string> held_;
};

}  // namespace core
