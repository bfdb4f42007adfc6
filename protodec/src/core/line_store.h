#pragma once

#include <cstddef>
#include <cstdint>

#include "core/line_attrs.h"
#include "protodec/decoder.h"

// The memory behind a DspBuffer. While a call decodes, its lines go into a scratch block of
// the thread (pointers, records and texts, reused from call to call); when the call ends they
// move into one block of exactly their size, texts at their real length, that the buffer's
// `storage` chains to its earlier blocks. A line costs no allocation of its own, about 41
// bytes beyond its text, and DelDspBuffer frees a frame's lines in one or two calls.
namespace protodec {

// The start of every block a buffer's `storage` chains: a block made when a call ended, or a
// scratch block handed over when that one could not be made.
struct BlockHeader {
    BlockHeader* next;
    size_t reserved;
};

// Where a call's lines are made: `pointerCapacity` line pointers (the buffer's earlier lines
// first), `recordCapacity` records, then texts packed at their real length.
struct ScratchBlock {
    BlockHeader header;
    ScratchBlock* nextFree;
    DspLine** pointers;
    DspLine* records;
    char* texts;
    uint32_t pointerCapacity;
    uint32_t recordCapacity;
    size_t textCapacity;
    uint32_t recordsUsed;
    size_t textUsed;
};

inline constexpr size_t kLineTextSlot = DSP_TEXT_MAX + 1;

namespace detail {
// Line allocations left before the injected failures start; negative when none are injected.
extern int allocationsLeft;
inline bool allocationAllowed() {
    if (allocationsLeft < 0)
        return true;
    if (allocationsLeft == 0)
        return false;
    --allocationsLeft;
    return true;
}
}  // namespace detail

// The lines one entry-point call adds to a buffer. The buffer's lines stay readable all the
// while; the destructor moves the new ones into the buffer's own memory.
class LineSession {
  public:
    explicit LineSession(DspBuffer& buffer);
    ~LineSession();
    LineSession(const LineSession&) = delete;
    LineSession& operator=(const LineSession&) = delete;

    // A text buffer (DSP_TEXT_MAX + 1 bytes) for the next line, or nullptr when out of
    // memory. Until it is committed, the same buffer is handed out again.
    char* reserveText() {
        if (!detail::allocationAllowed() || !scratch_ ||
            scratch_->recordsUsed == scratch_->recordCapacity ||
            scratch_->textCapacity - scratch_->textUsed < kLineTextSlot)
            return nullptr;
        char* text = scratch_->texts + scratch_->textUsed;
        text[0] = '\0';
        return text;
    }
    // Appends the line whose text came from reserveText and ends at text[length], a NUL (an
    // earlier NUL ends it as well, and only costs the bytes up to this one); false when out
    // of memory. A wrong `length` is looked up instead.
    bool commit(char* text, size_t length, const LineAttrs& attrs) {
        if (!scratch_ || scratch_->recordsUsed == scratch_->recordCapacity ||
            text != scratch_->texts + scratch_->textUsed || !detail::allocationAllowed())
            return false;
        DspLine& line = scratch_->records[scratch_->recordsUsed++];
        line.text = text;
        line.image = attrs.image;
        line.level = attrs.level;
        line.firstByte = attrs.range.first;
        line.lastByte = attrs.range.last;
        line.colorA = attrs.colorA;
        line.colorB = attrs.colorB;
        // A text without its NUL keeps the whole slot, as the reader may look at all of it.
        if (length >= kLineTextSlot || text[length] != '\0')
            length = textLength(text);
        scratch_->textUsed += length < kLineTextSlot ? length + 1 : kLineTextSlot;
        buffer_.lines[buffer_.count++] = &line;
        return true;
    }

  private:
    static size_t textLength(const char* text);
    void finish();

    DspBuffer& buffer_;
    ScratchBlock* scratch_ = nullptr;
    DspLine** earlierLines_;
    int32_t earlierCount_;
    int32_t earlierCapacity_;
};

// Frees every line, text and block and zero-fills the buffer.
void ReleaseLines(DspBuffer& buffer);

namespace testing {
// From now on the next `successes` line allocations succeed and every later one fails, as if
// memory had run out; a negative count ends the failures. Each line is two allocations: its
// text, then its record.
void FailLineAllocationsAfter(int successes);
}  // namespace testing

}  // namespace protodec
