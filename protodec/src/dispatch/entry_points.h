#pragma once

// What the exported entry points do, on a context the caller made: AnalyzeOutput and
// HexOutput are these over a context of their own, and a test that wants what the call
// counted (DecodeContext::pastEndReads) makes the context itself.

#include <cstdint>

#include "core/decode_context.h"

namespace protodec {

// The lines of AnalyzeOutput for the context's frame; returns the innermost-header index.
int AnalyzeFrame(DecodeContext& ctx, uint32_t timeHigh, uint32_t timeLow);
// The hex lines of HexOutput for the context's frame.
void HexFrame(DecodeContext& ctx);

}  // namespace protodec
