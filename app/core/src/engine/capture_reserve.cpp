#include "core/engine/capture_reserve.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

#include "core/engine/stations.h"

namespace core {
namespace {

constexpr uint64_t kEmptyKey = ~uint64_t{0};

CaptureReserve::Block MakeBlock() {
    // Value-initialised: the pages are written here, not on the capture thread's first touch.
    return CaptureReserve::Block(new (std::nothrow) StationRecord[CaptureReserve::kBlockRecords]());
}

CaptureReserve::Slots MakeSlots(size_t size) {
    try {
        return CaptureReserve::Slots(size, StationSlot{kEmptyKey, nullptr});
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Into the first empty place, without allocating; false when every place is taken.
template <typename Memory, size_t N>
bool PutInPlace(std::array<Memory, N>& places, Memory& memory) {
    for (Memory& place : places) {
        if (place.empty()) {
            place.swap(memory);
            return true;
        }
    }
    return false;
}

template <typename Memory, size_t N>
bool AnyTaken(const std::array<Memory, N>& places) {
    for (const Memory& place : places)
        if (!place.empty())
            return true;
    return false;
}

}  // namespace

CaptureReserve::CaptureReserve() {
    ready_.reserve(kReadyBlocks);
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "tw-reserve");
        Run();
    });
}

CaptureReserve::~CaptureReserve() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool CaptureReserve::WorkPending() const {
    if (ready_.size() < kReadyBlocks || AnyTaken(discardedBlocks_) ||
        readyEntries_.size() < entriesWanted_)
        return true;
    if (wantedSlots_ != 0 && nextSlots_.size() != wantedSlots_)
        return true;
    return AnyTaken(discardedSlots_);
}

void CaptureReserve::Wake() {
    wake_.notify_one();
}

bool CaptureReserve::HandOverHeld() {
    bool handed = false;
    if (askedSlots_) {
        wantedSlots_ = std::exchange(askedSlots_, 0);
        handed = true;
    }
    for (Slots& held : heldSlots_)
        handed |= !held.empty() && PutInPlace(discardedSlots_, held);
    for (std::vector<Block>& held : heldBlocks_)
        handed |= !held.empty() && PutInPlace(discardedBlocks_, held);
    return handed;
}

CaptureReserve::Block CaptureReserve::TakeBlock(size_t stations, size_t slots) {
    Block block;
    // The table doubles when half full: made once it is a quarter full, a block ahead or more.
    const size_t ask = stations * 4 >= slots ? slots * 2 : 0;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        HandOverHeld();
        if (ask)
            wantedSlots_ = ask;
        if (!ready_.empty()) {
            block = std::move(ready_.back());
            ready_.pop_back();
        }
    } else if (ask) {
        askedSlots_ = ask;
    }
    Wake();
    if (block)
        return block;
    madeOnTheSpot_.fetch_add(1, std::memory_order_relaxed);
    return MakeBlock();
}

CaptureReserve::Slots CaptureReserve::TakeSlots(size_t size) {
    Slots slots;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        HandOverHeld();
        if (nextSlots_.size() == size)
            slots.swap(nextSlots_);
        // A table asked for that is no larger than this one is of no use any more.
        if (wantedSlots_ <= size)
            wantedSlots_ = 0;
    } else if (askedSlots_ <= size) {
        askedSlots_ = 0;
    }
    Wake();
    if (!slots.empty())
        return slots;
    madeOnTheSpot_.fetch_add(1, std::memory_order_relaxed);
    return MakeSlots(size);
}

void CaptureReserve::Discard(Slots slots) {
    if (slots.empty())
        return;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        HandOverHeld();
        PutInPlace(discardedSlots_, slots);
    }
    // Freed here only when every place on both sides is taken.
    if (!slots.empty())
        PutInPlace(heldSlots_, slots);
    Wake();
}

void CaptureReserve::Discard(std::vector<Block> blocks) {
    if (blocks.empty())
        return;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        HandOverHeld();
        PutInPlace(discardedBlocks_, blocks);
    }
    if (!blocks.empty())
        PutInPlace(heldBlocks_, blocks);
    Wake();
}

void CaptureReserve::AskEntries(size_t count, uint32_t frameBytes) {
    if (!mutex_.try_lock())
        return;
    bool handed = false;
    {
        std::lock_guard lock(mutex_, std::adopt_lock);
        handed = HandOverHeld();
        entriesWanted_ = count;
        entryBytes_ = frameBytes;
    }
    if (count || handed)
        Wake();
}

SpareEntries::Entries CaptureReserve::TakeEntries() {
    SpareEntries::Entries taken;
    bool handed = false;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        handed = HandOverHeld();
        taken.swap(readyEntries_);
        entriesWanted_ -= std::min(entriesWanted_, taken.size());
    }
    if (handed)
        Wake();
    return taken;
}

size_t CaptureReserve::MadeOnTheSpot() const {
    return madeOnTheSpot_.load(std::memory_order_relaxed);
}

void CaptureReserve::WaitUntilReadyForTest() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_ && !WorkPending(); });
}

std::unique_lock<std::mutex> CaptureReserve::LockForTest() {
    return std::unique_lock(mutex_);
}

size_t CaptureReserve::TableMadeAheadForTest() const {
    std::lock_guard lock(mutex_);
    return nextSlots_.size();
}

size_t CaptureReserve::HeldBackForTest() const {
    size_t held = askedSlots_ != 0 ? 1 : 0;
    for (const Slots& slots : heldSlots_)
        held += slots.empty() ? 0 : 1;
    for (const std::vector<Block>& blocks : heldBlocks_)
        held += blocks.empty() ? 0 : 1;
    return held;
}

// Makes and frees outside the lock, so that the capture thread's try finds it free.
void CaptureReserve::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || WorkPending(); });
        if (stopping_)
            return;
        busy_ = true;
        std::array<std::vector<Block>, kDiscardPlaces> blocksToFree;
        blocksToFree.swap(discardedBlocks_);
        std::array<Slots, kDiscardPlaces> slotsToFree;
        slotsToFree.swap(discardedSlots_);
        const size_t blocksWanted = kReadyBlocks - std::min(kReadyBlocks, ready_.size());
        const size_t slotsWanted = nextSlots_.size() != wantedSlots_ ? wantedSlots_ : 0;
        const size_t entriesWanted =
            entriesWanted_ - std::min(entriesWanted_, readyEntries_.size());
        const uint32_t entryBytes = entryBytes_;
        lock.unlock();
        for (std::vector<Block>& blocks : blocksToFree)
            std::vector<Block>().swap(blocks);
        for (Slots& slots : slotsToFree)
            Slots().swap(slots);
        std::vector<Block> made;
        made.reserve(blocksWanted);
        for (size_t i = 0; i < blocksWanted; ++i)
            if (Block block = MakeBlock())
                made.push_back(std::move(block));
        Slots table = slotsWanted ? MakeSlots(slotsWanted) : Slots();
        SpareEntries::Entries entries = SpareEntries::Make(entriesWanted, entryBytes);
        lock.lock();
        if (readyEntries_.empty())
            readyEntries_.swap(entries);
        else
            try {
                readyEntries_.insert(readyEntries_.end(), std::make_move_iterator(entries.begin()),
                                     std::make_move_iterator(entries.end()));
            } catch (const std::bad_alloc&) {
                // The entries are freed below: memory is short.
            }
        for (Block& block : made)
            if (ready_.size() < kReadyBlocks)
                ready_.push_back(std::move(block));
        if (!table.empty() && table.size() == wantedSlots_)
            nextSlots_.swap(table);
        const bool memoryShort = made.size() < blocksWanted ||
                                 (slotsWanted && nextSlots_.size() != wantedSlots_) ||
                                 readyEntries_.size() < std::min(entriesWanted_, entriesWanted);
        // The table swapped out and unused blocks go when the lock is let go.
        lock.unlock();
        table = Slots();
        made.clear();
        entries.clear();
        lock.lock();
        // Ready once the thread goes back to waiting: it takes the lock no more until asked.
        busy_ = false;
        done_.notify_all();
        // Memory short: try again at the next ask rather than spin.
        if (memoryShort) {
            wake_.wait(lock);
            if (stopping_)
                return;
        }
    }
}

}  // namespace core
