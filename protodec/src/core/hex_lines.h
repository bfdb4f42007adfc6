#pragma once

// The hex line form shared by HexOutput and the data dumps. Decoders use AddHexLines,
// AddDataDump and AddDataBlock of core/line_makers.h instead.

#include <cstddef>
#include <cstdint>

#include "core/decode_context.h"

namespace protodec {

// One hex line of up to 16 bytes into `out` (DSP_TEXT_MAX + 1 bytes): "%.4X" of lineOffset,
// two blanks, the bytes as "%.2X " with "- " after the eighth, a blank, then the bytes as
// text in the character code. Returns the text's length.
size_t FormatHexLine(char* out, const uint8_t* bytes, size_t count, size_t lineOffset,
                     int charCode);

// Hex lines of `run`; each line's range covers its bytes, or is attrs.range when !withRanges.
bool AddHexRunLines(DecodeContext& ctx, const tw::FrameView& run, const LineAttrs& attrs,
                    bool withRanges);

}  // namespace protodec
