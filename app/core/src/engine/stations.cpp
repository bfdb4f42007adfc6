#include "core/engine/stations.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace core {
namespace {

constexpr uint64_t kEmptyKey = ~uint64_t{0};  // no 48-bit address has this value
// Room for two blocks of stations: from then on the reserve makes each larger table ahead.
constexpr size_t kInitialSlots = 4 * CaptureReserve::kBlockRecords;
// Block pointers kept room for from the start (a million stations).
constexpr size_t kBlocksKept = 256;

uint64_t KeyOf(const uint8_t mac[6]) {
    uint64_t key = 0;
    for (int i = 0; i < 6; ++i)
        key = key << 8 | mac[i];
    return key;
}

}  // namespace

StationList::StationList()
    : ownReserve_(std::make_unique<CaptureReserve>()), reserve_(*ownReserve_) {
    slots_.assign(kInitialSlots, Slot{kEmptyKey, nullptr});
    blocks_.reserve(kBlocksKept);
}

StationList::StationList(CaptureReserve& reserve) : reserve_(reserve) {
    slots_.assign(kInitialSlots, Slot{kEmptyKey, nullptr});
    blocks_.reserve(kBlocksKept);
}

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
    std::vector<Slot> old = reserve_.TakeSlots(slots_.size() * 2);
    if (old.empty())
        return false;
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.key != kEmptyKey)
            slots_[SlotOf(slot.key)] = slot;
    reserve_.Discard(std::move(old));
    return true;
}

StationRecord* StationList::FindOrAdd(const uint8_t mac[6], int& isNew) {
    isNew = 0;
    const uint64_t key = KeyOf(mac);
    size_t slot = SlotOf(key);
    if (slots_[slot].key == key)
        return slots_[slot].record;

    if ((size_ + 1) * 2 > slots_.size()) {
        if (!Grow())
            return nullptr;
        slot = SlotOf(key);
    }
    if (size_ == blocks_.size() * CaptureReserve::kBlockRecords) {
        CaptureReserve::Block block = reserve_.TakeBlock(size_, slots_.size());
        if (!block)
            return nullptr;
        try {
            blocks_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    StationRecord* record = &at(size_++);
    std::memcpy(record->mac, mac, sizeof record->mac);
    slots_[slot] = Slot{key, record};
    isNew = 1;
    return record;
}

StationRecord* StationList::FindById(StationId id) const {
    if (id < firstId_ || id - firstId_ >= size_)
        return nullptr;
    return &at(id - firstId_);
}

size_t StationList::CopyRecords(size_t index, std::span<StationCopy> out) const {
    const size_t count = index < size_ ? std::min(out.size(), size_ - index) : 0;
    for (size_t i = 0; i < count; ++i) {
        out[i].id = IdAt(index + i);
        out[i].record = at(index + i);
    }
    return count;
}

// Whoever resets the list under the lock does not free its memory there.
void StationList::Clear() {
    firstId_ += size_;
    size_ = 0;
    std::vector<CaptureReserve::Block> blocks;
    blocks.swap(blocks_);
    blocks_.reserve(kBlocksKept);
    reserve_.Discard(std::move(blocks));
    std::vector<Slot> slots(kInitialSlots, Slot{kEmptyKey, nullptr});
    slots.swap(slots_);
    reserve_.Discard(std::move(slots));
}

}  // namespace core
