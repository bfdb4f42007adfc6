#pragma once

// NetBIOS over IPX (sockets 0x0455 and 0x0553): IpxOutput hands NwNetbiosOutput the bytes
// after the IPX header, and it picks the decoder of the message. Fields are low byte first.

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

void NwNetbiosOutput(DecodeContext& ctx, tw::FrameView data);

void NwDatagramOutput(DecodeContext& ctx, tw::FrameView data);
void NwSessionDataOutput(DecodeContext& ctx, tw::FrameView data);
void NwSessionEndOutput(DecodeContext& ctx, tw::FrameView data);
void NwSessionEndAckOutput(DecodeContext& ctx, tw::FrameView data);
void NwFindNameOutput(DecodeContext& ctx, tw::FrameView data);
void NwNameRecognizedOutput(DecodeContext& ctx, tw::FrameView data);
void NwCheckNameOutput(DecodeContext& ctx, tw::FrameView data);
void NwDeregisterNameOutput(DecodeContext& ctx, tw::FrameView data);

}  // namespace protodec
