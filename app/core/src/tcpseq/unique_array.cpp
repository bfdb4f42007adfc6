#include "core/tcpseq/unique_array.h"

#include <cstring>

namespace core {

bool CUniqueArray::AddUnique(const void* item) {
    const auto* bytes = static_cast<const uint8_t*>(item);
    if (!held_.emplace(reinterpret_cast<const char*>(bytes), itemSize_).second)
        return false;
    items_.insert(items_.end(), bytes, bytes + itemSize_);
    return true;
}

bool CUniqueArray::Contains(const void* item) const {
    return held_.count(std::string(static_cast<const char*>(item), itemSize_)) != 0;
}

int CUniqueArray::GetAt(size_t i, void* out) const {
    if (i >= GetCount())
        return 0;
    std::memcpy(out, ItemAt(i), itemSize_);
    return 1;
}

void CUniqueArray::RemoveAll() {
    items_.clear();
    held_.clear();
}

}  // namespace core
