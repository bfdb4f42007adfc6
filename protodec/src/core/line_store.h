#pragma once

#include <cstddef>
#include <cstdint>

#include "protodec/decoder.h"

// The memory behind a DspBuffer. While a call decodes, its lines go into a scratch block of
// the thread (pointers, records and texts, reused from call to call); when the call ends they
// move into one block of exactly their size, texts at their real length, that the buffer's
// `storage` chains to its earlier blocks. A line costs no allocation of its own, about 41
// bytes beyond its text, and DelDspBuffer frees a frame's lines in one or two calls.
namespace protodec {

struct LineAttrs;
struct ScratchBlock;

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
    char* reserveText();
    // Appends the line whose text came from reserveText; false when out of memory.
    bool commit(char* text, const LineAttrs& attrs);

  private:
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
