#include "core/engine/spare_entries.h"

#include <cstring>
#include <iterator>
#include <new>

namespace core {

std::unique_ptr<PacketEntry> SpareEntries::Take() {
    if (spares_.empty())
        return nullptr;
    std::unique_ptr<PacketEntry> entry = std::move(spares_.back());
    spares_.pop_back();
    return entry;
}

void SpareEntries::Keep(PacketList& entries, size_t limit) {
    for (auto& entry : entries) {
        if (spares_.size() >= limit)
            break;
        if (entry && entry->info && entry->frame)
            spares_.push_back(std::move(entry));
    }
    entries.clear();
}

void SpareEntries::Add(Entries made) {
    if (spares_.empty()) {
        spares_.swap(made);
        return;
    }
    spares_.insert(spares_.end(), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
}

SpareEntries::Entries SpareEntries::Make(size_t count, uint32_t frameBytes) {
    Entries made;
    made.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto entry = std::unique_ptr<PacketEntry>(new (std::nothrow) PacketEntry);
        if (!entry)
            break;
        entry->info.reset(new (std::nothrow) PacketCheckInfo{});
        entry->frame.reset(new (std::nothrow) uint8_t[frameBytes]);
        if (!entry->info || !entry->frame)
            break;
        std::memset(entry->frame.get(), 0, frameBytes);
        entry->frameCapacity = frameBytes;
        made.push_back(std::move(entry));
    }
    return made;
}

}  // namespace core
