#pragma once

// The decoders behind the IPX header. IpxOutput (core/decoders.h) hands each of them the
// bytes after the header, as many as the packet-length field allows and the frame holds.

#include <cstdint>

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

void SpxOutput(DecodeContext& ctx, tw::FrameView data);
void NcpOutput(DecodeContext& ctx, tw::FrameView data);
void IpxRipOutput(DecodeContext& ctx, tw::FrameView data);
void SapOutput(DecodeContext& ctx, tw::FrameView data);

// The SAP server type's name, "" for a type without a row.
const char* SapServerTypeToName(uint16_t serverType);

}  // namespace protodec
