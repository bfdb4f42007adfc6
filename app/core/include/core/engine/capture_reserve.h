#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/engine/spare_entries.h"

namespace core {

struct StationRecord;

struct StationSlot {
    uint64_t key;
    StationRecord* record;
};

// Memory the capture thread needs, made ahead on a thread of its own: blocks of zeroed station
// records, the station index's next, larger table and entries of the memory capture buffer. The
// capture thread takes them and never asks the system for memory itself while the reserve keeps
// up (asking takes the process's memory-map lock, which another thread freeing or mapping much
// memory holds for long); what it lets go is freed here too. Nothing the capture thread calls
// here waits for the reserve's lock: while the reserve's thread holds it, a take makes what it
// needs on the spot (counted), and what is let go or asked for is kept on the capture side and
// handed over at the next call that finds the lock free. The capture side's calls come one at a
// time (its owner's lock orders them).
class CaptureReserve {
  public:
    static constexpr size_t kBlockRecords = 4096;
    using Block = std::unique_ptr<StationRecord[]>;
    using Slots = std::vector<StationSlot>;

    CaptureReserve();
    ~CaptureReserve();
    CaptureReserve(const CaptureReserve&) = delete;
    CaptureReserve& operator=(const CaptureReserve&) = delete;

    // A ready block, else one made on the spot (nullptr when memory is short). `stations` and
    // `slots`: the list's size and index size now, from which the next table is foreseen.
    Block TakeBlock(size_t stations, size_t slots);
    // A table of `size` empty slots, ready or made on the spot (empty when memory is short).
    Slots TakeSlots(size_t size);
    // Memory the list no longer uses, freed off the calling thread.
    void Discard(Slots slots);
    void Discard(std::vector<Block> blocks);

    // Asks for `count` capture-buffer entries with room for `frameBytes` to be ready (0: none
    // more), and takes those made so far.
    void AskEntries(size_t count, uint32_t frameBytes);
    SpareEntries::Entries TakeEntries();

    // Blocks and tables the capture side had to make itself since the reserve was made. Safe
    // from any thread.
    size_t MadeOnTheSpot() const;
    // Returns once the reserve has made what it was last asked for and its thread waits to be
    // asked again.
    void WaitUntilReadyForTest();
    // Holds the reserve's lock, as its thread does while it hands over.
    std::unique_lock<std::mutex> LockForTest();
    // What the capture side keeps until it finds the lock free: tables, block lists and an ask.
    size_t HeldBackForTest() const;
    // The size of the index table made ahead, 0 when none is.
    size_t TableMadeAheadForTest() const;

  private:
    static constexpr size_t kReadyBlocks = 2;
    static constexpr size_t kDiscardPlaces = 4;

    void Run();
    bool WorkPending() const;
    void Wake();
    // With the lock: what the capture side kept goes over, as far as there is room; true when
    // some did.
    bool HandOverHeld();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Block> ready_;  // capacity kept, so that taking and giving back never allocate
    Slots nextSlots_;
    size_t wantedSlots_ = 0;
    std::array<Slots, kDiscardPlaces> discardedSlots_;
    std::array<std::vector<Block>, kDiscardPlaces> discardedBlocks_;
    SpareEntries::Entries readyEntries_;
    size_t entriesWanted_ = 0;
    uint32_t entryBytes_ = 0;
    std::atomic<size_t> madeOnTheSpot_{0};
    // The capture side's alone: what it let go of, and the table it asked for, while the lock
    // was taken.
    std::array<Slots, kDiscardPlaces> heldSlots_;
    std::array<std::vector<Block>, kDiscardPlaces> heldBlocks_;
    size_t askedSlots_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace core
