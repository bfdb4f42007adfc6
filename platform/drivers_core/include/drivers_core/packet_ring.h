#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "drivers_core/open_failure.h"

// The memory-mapped receive ring of a packet socket (TPACKET_V3): the kernel fills blocks of
// frames and hands each to user space whole; frames are taken from it without a system call.
namespace drivers {

struct RingGeometry {
    uint32_t blockSize = 0;
    uint32_t blockCount = 0;
    uint32_t frameSize = 0;  // the kernel's accounting unit; frames are packed in a block
    uint32_t retireMilliseconds =
        1;  // a block is handed over at the latest this long after its first frame

    size_t bytes() const { return size_t{blockSize} * blockCount; }
};

// A ring of about `rcvBufUnits` KB (at least two blocks), in blocks of whole pages; blocks hold
// a whole super-frame of the host's offloads when the ring has room for two of them, and always
// when `superFrames` (the socket hands them over whole, with offload headers).
RingGeometry PlanRing(uint32_t rcvBufUnits, size_t pageSize, bool superFrames = false);

// One frame as it lies in the ring; valid until the next call of PacketRing::next.
struct RingFrame {
    const uint8_t* data = nullptr;
    uint32_t captured = 0;  // bytes present at data
    uint32_t length = 0;    // the frame's length on the wire
    uint32_t seconds = 0;
    uint32_t nanoseconds = 0;
    bool hasVlan = false;  // the adapter took the 802.1Q tag off; it is in vlanTpid/vlanTci
    uint16_t vlanTpid = 0;
    uint16_t vlanTci = 0;
    // The kernel's offload header right before the frame, when the ring was asked for them.
    const uint8_t* offload = nullptr;
};

class PacketRing {
  public:
    // Frames are taken from the block the kernel still fills, as soon as each is whole, where the
    // processor shows the kernel's writes to the ring in the order it made them; elsewhere only
    // from blocks it has handed over.
#if defined(__x86_64__) || defined(__i386__)
    static constexpr bool kReadsOpenBlocks = true;
#else
    static constexpr bool kReadsOpenBlocks = false;
#endif
    // How long a reader waits for the socket to say a block was handed over before it looks
    // into the open block: soon after a frame, less often while the wire stays quiet, so that a
    // quiet wire wakes the reader a few dozen times a second.
    static constexpr int kOpenBlockLookMilliseconds = 10;
    static constexpr int kQuietOpenBlockLookMilliseconds = 30;
    // A slot of the open block whose frame is still unwritten this long after a frame behind it
    // was first seen whole is one the kernel gave up on (a frame whose offload header it could
    // not make, counted in its drops): the reader passes it. The kernel writes a frame in one go
    // on one processor, with its bottom halves off, within microseconds of taking the slot, and
    // the slot was taken before the frame behind it; a passed frame that is whole at the block's
    // hand-over after all is counted as lost (takePassedWhole), never read.
    static constexpr std::chrono::milliseconds kGivenUpAfter{2};

    using Clock = std::chrono::steady_clock;
    using Now = Clock::time_point (*)();

    // Asks the kernel for the ring on `fd` (a packet socket set to TPACKET_V3), has it copy no
    // more than `cutBytes` of a frame into the ring, and maps it; nullptr when a step is refused,
    // with `failure` (when given) saying which and why. `fd` must stay open while the ring is
    // used. `offloadHeaders`: the socket puts one before each frame.
    static std::unique_ptr<PacketRing> Create(int fd, const RingGeometry& geometry,
                                              uint32_t cutBytes, bool offloadHeaders = false,
                                              OpenFailure* failure = nullptr);
    // Test seam: a reader over `map`, geometry.bytes() from mmap that the ring unmaps, laid out
    // as the kernel lays out its ring, with `now` as its clock.
    static std::unique_ptr<PacketRing> OverMemoryForTest(uint8_t* map, const RingGeometry& geometry,
                                                         bool offloadHeaders, Now now);
    ~PacketRing();
    PacketRing(const PacketRing&) = delete;
    PacketRing& operator=(const PacketRing&) = delete;

    // The oldest frame not yet taken; false when the kernel has handed over nothing more. Only
    // one thread takes frames.
    bool next(RingFrame* frame);
    // The frame taken last is done with: a block whose frames are all taken goes back to the
    // kernel at once.
    void finishFrame();
    // A frame may be taken now (the kernel handed over a block not yet taken), or within
    // kGivenUpAfter (one waits behind a slot not yet written), without a call.
    bool pending() const;
    // Frames passed as given up that were whole at their block's hand-over, since the last call:
    // lost, like the kernel's drops. Safe from any thread.
    uint64_t takePassedWhole();

    // Bytes of the ring held by user space now, and the most ever held since the last reset.
    // Safe from any thread.
    size_t usedBytes() const;
    size_t peakBytes() const;
    void resetPeak();

    const RingGeometry& geometry() const {
        return geometry_;
    }

  private:
    // What lies at the reader's place in the block the kernel fills.
    enum class OpenPlace { Nothing, Whole, HoldingUp };

    PacketRing(uint8_t* map, const RingGeometry& geometry, bool offloadHeaders, Now now);
    uint8_t* block(uint32_t index) const {
        return map_ + size_t{index} * geometry_.blockSize;
    }
    bool blockReady(uint32_t index) const;
    void releaseBlock();
    bool enterBlock();
    // Counts the frames passed in the block just handed over that are whole now.
    void countPassedWhole(uint32_t index);
    // Reads the frame at offset_ of the block into `frame` and its next offset into nextOffset_;
    // false when its header does not hold together in the block.
    bool readFrame(uint32_t index, RingFrame* frame);
    // The reader's place in the block the kernel fills, 0 when it has none there.
    uint32_t openOffset() const;
    OpenPlace lookAtOpenPlace(uint32_t offset) const;
    bool takeOpenFrame(RingFrame* frame);
    uint32_t readyBlocks() const;
    void notePeak(uint32_t blocks) const;

    uint8_t* map_;
    RingGeometry geometry_;
    bool offloadHeaders_;
    Now now_;
    std::atomic<uint32_t> current_{0};
    bool inBlock_ = false;
    uint32_t remaining_ = 0;
    uint32_t offset_ = 0;  // of the next frame in the current block
    uint32_t nextOffset_ = 0;
    // Slots of the current block the reader went past while the kernel still filled it, and of
    // them those it passed as given up; openDone_: its last frame, or one that does not hold
    // together, was met, and the rest waits for the hand-over.
    uint32_t openSlots_ = 0;
    uint32_t passedOpen_ = 0;
    bool openDone_ = false;
    // When a whole frame was first seen behind the unwritten slot at the reader's place.
    std::optional<Clock::time_point> heldUpSince_;
    std::atomic<uint64_t> passedWhole_{0};
    // Blocks from the current one on that were seen handed over; they stay so until released,
    // so each block's status is looked at about once for the peak.
    uint32_t knownReady_ = 0;
    mutable std::atomic<uint32_t> peakBlocks_{0};
};

}  // namespace drivers
