#pragma once

// The line groups the NetBIOS-over-IPX decoders share. Each is shared: a line that cannot be
// made ends its group only, and the decoder goes on. Positions count from the current offset.

#include <cstdint>

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

// "[label] 0x%.8X" for each of the eight route or network words at 0-31 that is not zero.
void AddNetworkWordLines(DecodeContext& ctx, const tw::FrameView& data, const char* label);
// "[Name type flag]" on byte 32 and its five bit lines.
void AddNameTypeFlagLines(DecodeContext& ctx, const tw::FrameView& data);
// "[Data Stream Type] %u" with its meaning, of the byte at `at`.
void AddDataStreamTypeLine(DecodeContext& ctx, const tw::FrameView& data, size_t at);
// "[Connection control]" on byte 0 and its five bit lines.
void AddConnectionControlLines(DecodeContext& ctx, const tw::FrameView& data);
// "[Source Connection ID]" (2-3) and "[Destination Connection ID]" (4-5).
void AddConnectionIdLines(DecodeContext& ctx, const tw::FrameView& data);
// "[Claim name] %s" of the 16-byte name at `at`.
void AddClaimNameLine(DecodeContext& ctx, const tw::FrameView& data, size_t at);

}  // namespace protodec
