#include "core/line_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/decode_context.h"

namespace protodec {

namespace {

constexpr uint32_t kScratchLines = kMaxLinesPerCall;
constexpr int kPooledScratchBlocks = 2;

ScratchBlock* newScratch(uint32_t pointers) {
    const size_t bytes = sizeof(ScratchBlock) + pointers * sizeof(DspLine*) +
                         kScratchLines * sizeof(DspLine) + kScratchLines * kLineTextSlot;
    void* memory = std::malloc(bytes);
    if (!memory)
        return nullptr;
    auto* scratch = new (memory) ScratchBlock{};
    scratch->pointers = reinterpret_cast<DspLine**>(scratch + 1);
    scratch->records = reinterpret_cast<DspLine*>(scratch->pointers + pointers);
    scratch->texts = reinterpret_cast<char*>(scratch->records + kScratchLines);
    scratch->pointerCapacity = pointers;
    scratch->recordCapacity = kScratchLines;
    scratch->textCapacity = kScratchLines * kLineTextSlot;
    return scratch;
}

// The scratch blocks of this thread that no call uses at the moment.
class ScratchPool {
  public:
    ScratchPool() = default;
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;
    ~ScratchPool() {
        while (free_) {
            ScratchBlock* next = free_->nextFree;
            std::free(free_);
            free_ = next;
        }
    }

    ScratchBlock* take(uint32_t pointers) {
        if (pointers > kScratchLines)
            return newScratch(pointers);
        if (!free_)
            return newScratch(kScratchLines);
        ScratchBlock* scratch = free_;
        free_ = scratch->nextFree;
        --pooled_;
        return scratch;
    }

    void give(ScratchBlock* scratch) {
        if (scratch->pointerCapacity != kScratchLines || pooled_ == kPooledScratchBlocks) {
            std::free(scratch);
            return;
        }
        scratch->recordsUsed = 0;
        scratch->textUsed = 0;
        scratch->nextFree = free_;
        free_ = scratch;
        ++pooled_;
    }

  private:
    ScratchBlock* free_ = nullptr;
    int pooled_ = 0;
};

thread_local ScratchPool scratchPool;

// The loading thread, which decodes for the user interface, gets its scratch block when the
// library is loaded, with the pages a frame's lines use already mapped.
const struct ScratchAtLoad {
    ScratchAtLoad() {
        constexpr size_t kPrefaultBytes = 16384;
        ScratchBlock* scratch = scratchPool.take(kScratchLines);
        if (!scratch)
            return;
        std::memset(scratch->pointers, 0, scratch->pointerCapacity * sizeof(DspLine*));
        std::memset(scratch->records, 0, kPrefaultBytes);
        std::memset(scratch->texts, 0, kPrefaultBytes);
        scratchPool.give(scratch);
    }
} scratchAtLoad;

}  // namespace

LineSession::LineSession(DspBuffer& buffer)
    : buffer_(buffer),
      earlierLines_(buffer.lines),
      earlierCount_(buffer.count),
      earlierCapacity_(buffer.capacity) {
    const auto earlier = static_cast<uint32_t>(std::max(earlierCount_, 0));
    scratch_ = scratchPool.take(earlier + kScratchLines);
    if (!scratch_)
        return;
    if (earlier > 0)
        std::memcpy(scratch_->pointers, earlierLines_, earlier * sizeof(DspLine*));
    buffer_.lines = scratch_->pointers;
    buffer_.capacity = static_cast<int32_t>(scratch_->pointerCapacity);
}

LineSession::~LineSession() {
    if (scratch_)
        finish();
}

size_t LineSession::textLength(const char* text) {
    return ::strnlen(text, kLineTextSlot);
}

void LineSession::finish() {
    const uint32_t made = scratch_->recordsUsed;
    if (made == 0) {
        buffer_.lines = earlierLines_;
        buffer_.capacity = earlierCapacity_;
        scratchPool.give(scratch_);
        return;
    }
    const auto total = static_cast<size_t>(buffer_.count);
    void* memory = std::malloc(sizeof(BlockHeader) + total * sizeof(DspLine*) +
                               made * sizeof(DspLine) + scratch_->textUsed);
    if (!memory) {
        // Keep the lines where they are: the scratch block becomes the buffer's.
        scratch_->header.next = static_cast<BlockHeader*>(buffer_.storage);
        buffer_.storage = &scratch_->header;
        return;
    }
    auto* block = new (memory) BlockHeader{static_cast<BlockHeader*>(buffer_.storage), 0};
    auto* pointers = reinterpret_cast<DspLine**>(block + 1);
    auto* records = reinterpret_cast<DspLine*>(pointers + total);
    auto* texts = reinterpret_cast<char*>(records + made);
    std::memcpy(texts, scratch_->texts, scratch_->textUsed);
    const size_t earlier = total - made;
    std::memcpy(pointers, scratch_->pointers, earlier * sizeof(DspLine*));
    for (uint32_t i = 0; i < made; ++i) {
        records[i] = scratch_->records[i];
        records[i].text = texts + (records[i].text - scratch_->texts);
        pointers[earlier + i] = &records[i];
    }
    buffer_.storage = block;
    buffer_.lines = pointers;
    buffer_.capacity = static_cast<int32_t>(total);
    scratchPool.give(scratch_);
}

void ReleaseLines(DspBuffer& buffer) {
    auto* block = static_cast<BlockHeader*>(buffer.storage);
    while (block) {
        BlockHeader* next = block->next;
        std::free(block);
        block = next;
    }
    buffer = DspBuffer{};
}

namespace detail {
int allocationsLeft = -1;
}  // namespace detail

namespace testing {
void FailLineAllocationsAfter(int successes) {
    detail::allocationsLeft = successes;
}
}  // namespace testing

}  // namespace protodec
