#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "drivers/adapter.h"
#include "drivers_core/spin_lock.h"

// The receive buffer of one simulated port. A frame costs its length plus its 8-byte stamp, and
// one that does not fit in the room left is lost, as in the driver's own buffer. Frames lie one
// after another in blocks; the writer publishes each with one store and the reader takes it
// without a lock shared with the writer. Emptied blocks go back to the writer, so once the buffer
// has been full no frame allocates.
namespace drivers {

class FrameQueue {
  public:
    explicit FrameQueue(size_t capacityBytes);
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // One writer at a time: the caller serializes push, use and resetUse (a writer's lock would
    // cost every frame a second locked instruction). False when the frame is lost.
    bool push(std::span<const uint8_t> frame, const FrameStamp& stamp);
    // Any thread, one reader at a time: the oldest frame, at most `size` bytes of it copied.
    std::optional<ReceivedFrame> pop(uint8_t* buffer, size_t size);

    struct Use {
        uint64_t heldBytes = 0;
        uint64_t peakBytes = 0;
        uint32_t lost = 0;
    };
    Use use() const;
    // Clears the loss count; the peak starts again from what is held now.
    void resetUse();

  private:
    struct Block;
    Block* takeBlock(size_t recordBytes);
    void giveBack(Block* block);
    bool placeRecord(std::span<const uint8_t> frame, const FrameStamp& stamp);
    bool advanceReader();

    const size_t capacity_;
    const size_t blockBytes_;

    // The writer's side: the block being filled and the accounting.
    alignas(64) Block* tail_ = nullptr;
    size_t tailUsed_ = 0;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOutSeen_ = 0;  // the reader's count when last looked at; never ahead of it
    uint64_t peak_ = 0;
    uint32_t lost_ = 0;

    // The reader's side.
    alignas(64) SpinLock reading_;
    Block* head_ = nullptr;
    size_t headRead_ = 0;
    size_t headPublishedSeen_ = 0;
    std::atomic<uint64_t> bytesOut_{0};

    // Emptied blocks of the usual size, waiting for a writer; the longest emptied is taken first,
    // as its lines have had most time to leave the reader's cache.
    alignas(64) std::mutex spareMutex_;
    Block* oldestSpare_ = nullptr;
    Block* newestSpare_ = nullptr;
};

}  // namespace drivers
