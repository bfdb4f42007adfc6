#pragma once

// The decoder entry points that one protocol family calls in another. The frame dispatch and
// the port dispatch (dispatch/dispatch.h) call them; so do the families among themselves (PPP
// hands IPv4 to IpOutput, the NetBIOS carriers hand SMB on).
//
// How a decoder plugs in: define the function declared here, with exactly this signature, in
// the family's own source file. A decoder receives `data` with its first byte at ctx.offset()
// (see core/decode_context.h).

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

using Decoder = void (*)(DecodeContext& ctx, tw::FrameView data);

// The frame dispatch after the MAC lines: the frame kind chooses one of the four data-link
// decoders, which hand the rest of the frame on by EtherType or SAP pair. `frame` is the whole
// frame; the current offset is 0.
void DataLinkOutput(DecodeContext& ctx, tw::FrameView frame);

// Network protocols, reached from the data-link decoders.
void IpOutput(DecodeContext& ctx, tw::FrameView data);
void ArpOutput(DecodeContext& ctx, tw::FrameView data);  // ARP and RARP
void Ipv6Output(DecodeContext& ctx, tw::FrameView data);
void IpxOutput(DecodeContext& ctx, tw::FrameView data);
void NetbiosOutput(DecodeContext& ctx, tw::FrameView data);         // NetBIOS Frames, UI
void NetbiosSessionOutput(DecodeContext& ctx, tw::FrameView data);  // NetBIOS Frames, I-frames
void PppoeDiscoveryOutput(DecodeContext& ctx, tw::FrameView data);
void PppoeSessionOutput(DecodeContext& ctx, tw::FrameView data);

// Applications, reached from the TCP and UDP port dispatch with the segment's payload.
void NbssOutput(DecodeContext& ctx, tw::FrameView data);
void NbdsOutput(DecodeContext& ctx, tw::FrameView data);
void NbnsOutput(DecodeContext& ctx, tw::FrameView data);
void DhcpOutput(DecodeContext& ctx, tw::FrameView data);
void DnsOutput(DecodeContext& ctx, tw::FrameView data);
void RipOutput(DecodeContext& ctx, tw::FrameView data);
void NtpOutput(DecodeContext& ctx, tw::FrameView data);
void SnmpOutput(DecodeContext& ctx, tw::FrameView data);
void TftpOutput(DecodeContext& ctx, tw::FrameView data);

// SMB, reached from the four NetBIOS carriers: they hand a message on only when IsSmbMessage
// accepts it, and dump it otherwise.
bool IsSmbMessage(const tw::FrameView& message);
void SmbOutput(DecodeContext& ctx, tw::FrameView data);

}  // namespace protodec
