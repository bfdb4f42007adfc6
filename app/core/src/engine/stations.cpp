#include "core/engine/stations.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace core {
namespace {

constexpr uint64_t kEmptyKey = ~uint64_t{0};  // no 48-bit address has this value
constexpr size_t kInitialSlots = 1024;
// Records a copy asks the memory for ahead of the one it copies: each lives apart on the heap,
// where the processor's own prefetch cannot follow.
constexpr size_t kCopyAhead = 8;

uint64_t KeyOf(const uint8_t mac[6]) {
    uint64_t key = 0;
    for (int i = 0; i < 6; ++i)
        key = key << 8 | mac[i];
    return key;
}

}  // namespace

StationList::StationList() : slots_(kInitialSlots, Slot{kEmptyKey, nullptr}) {}

StationList::~StationList() = default;

size_t StationList::HomeOf(uint64_t key) const {
    // Fibonacci hashing spreads the vendor-prefixed addresses over the whole table.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

size_t StationList::SlotOf(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = HomeOf(key);
    while (slots_[slot].key != kEmptyKey && slots_[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

StationRecord* StationList::Find(const uint8_t mac[6]) const {
    const Slot& slot = slots_[SlotOf(KeyOf(mac))];
    return slot.key == kEmptyKey ? nullptr : slot.record;
}

void StationList::PrefetchSlot(const uint8_t mac[6]) const {
    __builtin_prefetch(&slots_[HomeOf(KeyOf(mac))]);
}

void StationList::PrefetchRecord(const uint8_t mac[6]) const {
    const Slot& slot = slots_[HomeOf(KeyOf(mac))];
    if (slot.key != kEmptyKey)
        __builtin_prefetch(slot.record, 1);
}

bool StationList::Grow() {
    std::vector<Slot> old;
    try {
        old.assign(slots_.size() * 2, Slot{kEmptyKey, nullptr});
    } catch (const std::bad_alloc&) {
        return false;
    }
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.key != kEmptyKey)
            slots_[SlotOf(slot.key)] = slot;
    return true;
}

StationRecord* StationList::FindOrAdd(const uint8_t mac[6], int& isNew) {
    isNew = 0;
    const uint64_t key = KeyOf(mac);
    size_t slot = SlotOf(key);
    if (slots_[slot].key == key)
        return slots_[slot].record;

    if ((records_.size() + 1) * 2 > slots_.size()) {
        if (!Grow())
            return nullptr;
        slot = SlotOf(key);
    }
    auto record = std::unique_ptr<StationRecord>(new (std::nothrow) StationRecord{});
    if (!record)
        return nullptr;
    std::memcpy(record->mac, mac, sizeof record->mac);
    try {
        records_.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    slots_[slot] = Slot{key, records_.back().get()};
    isNew = 1;
    return records_.back().get();
}

StationRecord* StationList::FindById(StationId id) const {
    if (id < firstId_ || id - firstId_ >= records_.size())
        return nullptr;
    return records_[id - firstId_].get();
}

size_t StationList::CopyRecords(size_t index, std::span<StationCopy> out) const {
    const size_t count =
        index < records_.size() ? std::min(out.size(), records_.size() - index) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + kCopyAhead < count) {
            const auto* ahead =
                reinterpret_cast<const char*>(records_[index + i + kCopyAhead].get());
            for (size_t offset = 0; offset < sizeof(StationRecord); offset += 64)
                __builtin_prefetch(ahead + offset);
            __builtin_prefetch(ahead + sizeof(StationRecord) - 1);
        }
        out[i].id = IdAt(index + i);
        out[i].record = *records_[index + i];
    }
    return count;
}

void StationList::Clear() {
    firstId_ += records_.size();
    records_.clear();
    std::vector<Slot>(kInitialSlots, Slot{kEmptyKey, nullptr}).swap(slots_);
}

}  // namespace core
