#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

struct StationRecord;

struct StationSlot {
    uint64_t key;
    StationRecord* record;
};

// Memory for new stations, made ahead on a thread of its own: blocks of zeroed records and the
// next, larger index table. The capture thread takes them and never asks the system for memory
// itself while the reserve keeps up (asking takes the process's memory-map lock, which another
// thread freeing or mapping much memory holds for long); what it lets go is freed here too.
class StationReserve {
  public:
    static constexpr size_t kBlockRecords = 4096;
    using Block = std::unique_ptr<StationRecord[]>;
    using Slots = std::vector<StationSlot>;

    StationReserve();
    ~StationReserve();
    StationReserve(const StationReserve&) = delete;
    StationReserve& operator=(const StationReserve&) = delete;

    // A ready block, else one made on the spot (nullptr when memory is short). `stations` and
    // `slots`: the list's size and index size now, from which the next table is foreseen.
    Block TakeBlock(size_t stations, size_t slots);
    // A table of `size` empty slots, ready or made on the spot (empty when memory is short).
    Slots TakeSlots(size_t size);
    // Memory the list no longer uses, freed off the calling thread.
    void Discard(Slots slots);
    void Discard(std::vector<Block> blocks);

    // Blocks and tables the capture side had to make itself since the reserve was made.
    size_t MadeOnTheSpot() const;
    // Returns once the reserve has made what it was last asked for.
    void WaitUntilReadyForTest();

  private:
    static constexpr size_t kReadyBlocks = 2;

    void Run();
    bool WorkPending() const;
    void Wake();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Block> ready_;  // capacity kept, so that taking and giving back never allocate
    Slots nextSlots_;
    size_t wantedSlots_ = 0;
    std::array<Slots, 4> discardedSlots_;
    std::vector<std::vector<Block>> discardedBlocks_;
    size_t madeOnTheSpot_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace core
