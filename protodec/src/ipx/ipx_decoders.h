#pragma once

// The decoders behind the IPX header. IpxOutput (dispatch/decoders.h) hands each of them the
// bytes after the header, as many as the packet-length field allows and the frame holds.

#include <cstdint>

#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/styles.h"
#include "framebytes/reader.h"
#include "protodec/names.h"

namespace protodec {

void SpxOutput(DecodeContext& ctx, tw::FrameView data);
void NcpOutput(DecodeContext& ctx, tw::FrameView data);
void IpxRipOutput(DecodeContext& ctx, tw::FrameView data);
void SapOutput(DecodeContext& ctx, tw::FrameView data);

// "[Packet Type] 0x%.4X (%s)" of bytes 0-1 of the RIP or SAP packet `unit`, named from
// `names` (ending in its {0, "Unknown"} row).
void AddIpxOperationLine(DecodeUnit& unit, const Style& style, const WordNameEntry* names);

// The SAP server type's name, "" for a type without a row.
const char* SapServerTypeToName(uint16_t serverType);

}  // namespace protodec
