#pragma once

#include "protodec/decoder.h"

// The memory behind a DspBuffer: line records and their texts are carved out of chunks that
// the buffer's `storage` chains together, so a line costs no allocation of its own and
// DelDspBuffer frees a frame's lines in a few calls. Only the decoding context uses this.
namespace protodec {

struct LineAttrs;

// A text buffer (DSP_TEXT_MAX + 1 bytes) for the next line of `buffer`, or nullptr when out
// of memory. Until it is committed, the same buffer is handed out again.
char* ReserveLineText(DspBuffer& buffer);
// Appends the line whose text came from ReserveLineText; false when out of memory.
bool CommitLine(DspBuffer& buffer, char* text, const LineAttrs& attrs);
// Frees every line, text and chunk and zero-fills the buffer.
void ReleaseLines(DspBuffer& buffer);

namespace testing {
// From now on the next `successes` line allocations succeed and every later one fails, as if
// memory had run out; a negative count ends the failures. Each line is two allocations: its
// text, then its record.
void FailLineAllocationsAfter(int successes);
}  // namespace testing

}  // namespace protodec
