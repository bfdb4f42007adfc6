#include "drivers_core/frame_queue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace drivers {

namespace {

constexpr size_t kStampBytes = 8;
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kMaxRecordedFrame = std::numeric_limits<uint32_t>::max();

// How a frame lies in a block: this header, then its bytes, padded to 8. A raw stamp keeps its
// two words, any other its microseconds: all that a reader formats.
struct RecordHeader {
    uint32_t length;
    uint32_t raw;
    uint64_t word;
};
static_assert(sizeof(RecordHeader) == 16);

size_t RecordBytes(size_t frameLength) {
    return sizeof(RecordHeader) + ((frameLength + 7) & ~size_t{7});
}

RecordHeader HeaderOf(size_t length, const FrameStamp& stamp) {
    RecordHeader header{static_cast<uint32_t>(length), stamp.raw ? 1u : 0u, 0};
    header.word = stamp.raw ? (uint64_t{stamp.rawHigh} << 32 | stamp.rawLow)
                            : static_cast<uint64_t>(stamp.unixMicros);
    return header;
}

FrameStamp StampOf(const RecordHeader& header) {
    FrameStamp stamp;
    if (header.raw) {
        stamp.raw = true;
        stamp.rawHigh = static_cast<uint32_t>(header.word >> 32);
        stamp.rawLow = static_cast<uint32_t>(header.word);
    } else {
        stamp.unixMicros = static_cast<int64_t>(header.word);
    }
    return stamp;
}

}  // namespace

// A writer stores `published` after each record and `next` only after its last record, so a
// reader that sees `next` sees the whole block.
struct FrameQueue::Block {
    explicit Block(size_t bytes) : size(bytes), data(new (std::nothrow) uint8_t[bytes]) {}
    const size_t size;
    const std::unique_ptr<uint8_t[]> data;
    std::atomic<size_t> published{0};
    std::atomic<Block*> next{nullptr};
    Block* nextSpare = nullptr;
};

FrameQueue::FrameQueue(size_t capacityBytes)
    : capacity_(capacityBytes),
      // A small buffer needs no block larger than the biggest record it can hold.
      blockBytes_(std::min(kBlockBytes, RecordBytes(capacityBytes))) {
    auto first = std::make_unique<Block>(blockBytes_);
    if (!first->data)
        throw std::bad_alloc();
    tail_ = head_ = first.release();
}

FrameQueue::~FrameQueue() {
    for (Block* block = head_; block;) {
        Block* next = block->next.load(std::memory_order_acquire);
        delete block;
        block = next;
    }
    for (Block* block = oldestSpare_; block;) {
        Block* next = block->nextSpare;
        delete block;
        block = next;
    }
}

FrameQueue::Block* FrameQueue::takeBlock(size_t recordBytes) {
    if (recordBytes <= blockBytes_) {
        std::lock_guard lock(spareMutex_);
        if (Block* block = oldestSpare_) {
            oldestSpare_ = block->nextSpare;
            if (!oldestSpare_)
                newestSpare_ = nullptr;
            block->nextSpare = nullptr;
            block->published.store(0, std::memory_order_relaxed);
            block->next.store(nullptr, std::memory_order_relaxed);
            return block;
        }
    }
    auto* block = new (std::nothrow) Block(std::max(recordBytes, blockBytes_));
    if (block && !block->data) {
        delete block;
        return nullptr;
    }
    return block;
}

void FrameQueue::giveBack(Block* block) {
    if (block->size != blockBytes_) {
        delete block;
        return;
    }
    std::lock_guard lock(spareMutex_);
    (newestSpare_ ? newestSpare_->nextSpare : oldestSpare_) = block;
    newestSpare_ = block;
}

bool FrameQueue::placeRecord(std::span<const uint8_t> frame, const FrameStamp& stamp) {
    const size_t recordBytes = RecordBytes(frame.size());
    if (recordBytes > tail_->size - tailUsed_) {
        Block* fresh = takeBlock(recordBytes);
        if (!fresh)
            return false;
        tail_->next.store(fresh, std::memory_order_release);
        tail_ = fresh;
        tailUsed_ = 0;
    }
    uint8_t* at = tail_->data.get() + tailUsed_;
    const RecordHeader header = HeaderOf(frame.size(), stamp);
    std::memcpy(at, &header, sizeof header);
    if (!frame.empty())
        std::memcpy(at + sizeof header, frame.data(), frame.size());
    tailUsed_ += recordBytes;
    tail_->published.store(tailUsed_, std::memory_order_release);
    return true;
}

bool FrameQueue::push(std::span<const uint8_t> frame, const FrameStamp& stamp) {
    const uint64_t cost = frame.size() + kStampBytes;
    // The reader's count only grows, so a stale one can only make the buffer look fuller: look
    // again before losing a frame or raising the peak.
    if (cost > capacity_ - (bytesIn_ - bytesOutSeen_))
        bytesOutSeen_ = bytesOut_.load(std::memory_order_acquire);
    if (cost > capacity_ - (bytesIn_ - bytesOutSeen_) || frame.size() > kMaxRecordedFrame ||
        !placeRecord(frame, stamp)) {
        ++lost_;
        return false;
    }
    bytesIn_ += cost;
    if (bytesIn_ - bytesOutSeen_ > peak_) {
        bytesOutSeen_ = bytesOut_.load(std::memory_order_acquire);
        peak_ = std::max(peak_, bytesIn_ - bytesOutSeen_);
    }
    return true;
}

// Moves the reader to the next record, past the end of a block the writers have left; false
// when nothing is pending.
bool FrameQueue::advanceReader() {
    for (;;) {
        if (headRead_ < headPublishedSeen_)
            return true;
        headPublishedSeen_ = head_->published.load(std::memory_order_acquire);
        if (headRead_ < headPublishedSeen_)
            return true;
        Block* next = head_->next.load(std::memory_order_acquire);
        if (!next)
            return false;
        headPublishedSeen_ = head_->published.load(std::memory_order_acquire);
        if (headRead_ < headPublishedSeen_)
            return true;
        Block* done = head_;
        head_ = next;
        headRead_ = 0;
        headPublishedSeen_ = 0;
        giveBack(done);
    }
}

std::optional<ReceivedFrame> FrameQueue::pop(uint8_t* buffer, size_t size) {
    std::lock_guard lock(reading_);
    if (!advanceReader())
        return std::nullopt;
    const uint8_t* at = head_->data.get() + headRead_;
    RecordHeader header;
    std::memcpy(&header, at, sizeof header);
    ReceivedFrame received{header.length, std::min<size_t>(size, header.length), StampOf(header)};
    if (received.copied)
        std::memcpy(buffer, at + sizeof header, received.copied);
    headRead_ += RecordBytes(header.length);
    bytesOut_.store(bytesOut_.load(std::memory_order_relaxed) + header.length + kStampBytes,
                    std::memory_order_release);
    return received;
}

FrameQueue::Use FrameQueue::use() const {
    return {bytesIn_ - bytesOut_.load(std::memory_order_acquire), peak_, lost_};
}

void FrameQueue::resetUse() {
    lost_ = 0;
    peak_ = bytesIn_ - bytesOut_.load(std::memory_order_acquire);
}

}  // namespace drivers
