#pragma once

// The line groups the NetBIOS-over-IPX decoders share, as lines of the decoder's unit (its first
// byte at the current offset, where positions count from).

#include <cstdint>

#include "core/decode_unit.h"
#include "framebytes/reader.h"

namespace protodec {

// "[label] 0x%.8X" for each of the eight route or network words at 0-31 that is not zero.
void AddNetworkWordLines(DecodeUnit& unit, const char* label);
// "[Name type flag]" on byte 32 and its five bit lines.
void AddNameTypeFlagLines(DecodeUnit& unit);
// "[Data Stream Type] %u" with its meaning, of the byte at `at`.
void AddDataStreamTypeLine(DecodeUnit& unit, size_t at);
// "[Connection control]" on byte 0 and its five bit lines.
void AddConnectionControlLines(DecodeUnit& unit);
// "[Source Connection ID]" (2-3) and "[Destination Connection ID]" (4-5).
void AddConnectionIdLines(DecodeUnit& unit);
// "[Claim name] %s" of the 16-byte name at `at`.
void AddClaimNameLine(DecodeUnit& unit, size_t at);

}  // namespace protodec
