#include "core/engine/capture_reserve.h"

#include <pthread.h>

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
    if (ready_.size() < kReadyBlocks || !discardedBlocks_.empty() ||
        readyEntries_.size() < entriesWanted_)
        return true;
    if (wantedSlots_ != 0 && nextSlots_.size() != wantedSlots_)
        return true;
    for (const Slots& slots : discardedSlots_)
        if (!slots.empty())
            return true;
    return false;
}

void CaptureReserve::Wake() {
    wake_.notify_one();
}

CaptureReserve::Block CaptureReserve::TakeBlock(size_t stations, size_t slots) {
    Block block;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        if (!ready_.empty()) {
            block = std::move(ready_.back());
            ready_.pop_back();
        }
        // The table doubles when half full: made once it is a quarter full, a block ahead or more.
        if (stations * 4 >= slots)
            wantedSlots_ = slots * 2;
        if (!block)
            ++madeOnTheSpot_;
    }
    Wake();
    return block ? std::move(block) : MakeBlock();
}

CaptureReserve::Slots CaptureReserve::TakeSlots(size_t size) {
    Slots slots;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        if (nextSlots_.size() == size) {
            slots.swap(nextSlots_);
            wantedSlots_ = 0;
        } else
            ++madeOnTheSpot_;
    }
    Wake();
    return slots.empty() ? MakeSlots(size) : std::move(slots);
}

void CaptureReserve::Discard(Slots slots) {
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        for (Slots& place : discardedSlots_) {
            if (place.empty()) {
                place.swap(slots);
                break;
            }
        }
    }
    Wake();
}

void CaptureReserve::Discard(std::vector<Block> blocks) {
    {
        std::lock_guard lock(mutex_);
        try {
            discardedBlocks_.push_back(std::move(blocks));
        } catch (const std::bad_alloc&) {
            // Freed here instead, when the vector cannot take them.
        }
    }
    Wake();
}

void CaptureReserve::AskEntries(size_t count, uint32_t frameBytes) {
    if (!mutex_.try_lock())
        return;
    {
        std::lock_guard lock(mutex_, std::adopt_lock);
        entriesWanted_ = count;
        entryBytes_ = frameBytes;
    }
    if (count)
        Wake();
}

SpareEntries::Entries CaptureReserve::TakeEntries() {
    SpareEntries::Entries taken;
    if (mutex_.try_lock()) {
        std::lock_guard lock(mutex_, std::adopt_lock);
        taken.swap(readyEntries_);
        entriesWanted_ -= std::min(entriesWanted_, taken.size());
    }
    return taken;
}

size_t CaptureReserve::MadeOnTheSpot() const {
    std::lock_guard lock(mutex_);
    return madeOnTheSpot_;
}

void CaptureReserve::WaitUntilReadyForTest() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_ && !WorkPending(); });
}

// Makes and frees outside the lock, so that the capture thread's try finds it free.
void CaptureReserve::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || WorkPending(); });
        if (stopping_)
            return;
        busy_ = true;
        std::vector<std::vector<Block>> blocksToFree;
        blocksToFree.swap(discardedBlocks_);
        std::array<Slots, 4> slotsToFree;
        slotsToFree.swap(discardedSlots_);
        const size_t blocksWanted = kReadyBlocks - std::min(kReadyBlocks, ready_.size());
        const size_t slotsWanted = nextSlots_.size() != wantedSlots_ ? wantedSlots_ : 0;
        const size_t entriesWanted =
            entriesWanted_ - std::min(entriesWanted_, readyEntries_.size());
        const uint32_t entryBytes = entryBytes_;
        lock.unlock();
        blocksToFree.clear();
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
        busy_ = false;
        done_.notify_all();
        // Memory short: try again at the next ask rather than spin.
        if (made.size() < blocksWanted || (slotsWanted && nextSlots_.size() != wantedSlots_) ||
            readyEntries_.size() < std::min(entriesWanted_, entriesWanted)) {
            wake_.wait(lock);
            if (stopping_)
                return;
        }
        // The table swapped out and unused blocks go when the lock is let go.
        lock.unlock();
        table = Slots();
        made.clear();
        entries.clear();
        lock.lock();
    }
}

}  // namespace core
