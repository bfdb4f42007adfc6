#pragma once

// The Internet family's decoders below the network headers, and what they share. IpOutput,
// ArpOutput and Ipv6Output (dispatch/decoders.h) are reached from the data links; IPv4 and IPv6
// hand their payload to these.

#include <cstddef>
#include <cstdint>

#include "core/decode_context.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

// What a transport decoder needs of the IP header before it: the version (4 or 6), the
// pseudo header of its checksum, for IPv4 the More Fragments flag, and whether the IP length
// claims more bytes than the frame holds (a capture cut short: no checksum can be verified).
struct IpCarrier {
    int version;
    tw::FrameView pseudoHeader;
    bool moreFragments;
    bool cut;
};

// The decoder of IP protocol (IPv6 next header) `protocol`, or the data dump: for IPv4 ICMP,
// IGMP, TCP, UDP and IPv6; for IPv6 TCP, UDP and ICMPv6.
void IpProtocolOutput(DecodeContext& ctx, tw::FrameView payload, uint8_t protocol,
                      const IpCarrier& carrier);

// `message` is the IPv4 payload; when it is `partial` (More Fragments set, or cut by the
// frame's end) the checksum cannot be verified.
void IcmpOutput(DecodeContext& ctx, tw::FrameView message, bool partial);
void IgmpOutput(DecodeContext& ctx, tw::FrameView message, bool partial);

// `segment` is what the IP header says the segment holds, cut at the frame's end; the
// carrier's pseudo header is the 12-byte (IPv4) or 40-byte (IPv6) one of its checksum.
void TcpOutput(DecodeContext& ctx, tw::FrameView segment, const IpCarrier& carrier);
void UdpOutput(DecodeContext& ctx, tw::FrameView segment, const IpCarrier& carrier);

// `pseudoHeader` is the 40-byte IPv6 pseudo header for the message; a `cut` message gets no
// checksum verdict.
void Icmp6Output(DecodeContext& ctx, tw::FrameView message, tw::FrameView pseudoHeader, bool cut);

// Bytes first..last of `unit` (whose first byte is at the current offset), cut at the unit's
// end, so a banner never claims bytes past what its header or message really holds.
inline ByteRange Within(const DecodeContext& ctx, const tw::FrameView& unit, int64_t first,
                        int64_t last) {
    const auto size = static_cast<int64_t>(unit.size());
    if (last >= size)
        last = size - 1;
    if (first < 0 || first > last)
        return kNoRange;
    return ctx.at(first, last);
}

// "[Checksum] 0x%.4X" of bytes 2-3, with "(OK)" or "(NG)" from the sum over the whole message
// unless it is partial. ICMP and IGMP.
bool AddIcmpChecksumLine(DecodeContext& ctx, const Style& style, const tw::FrameView& message,
                         bool partial);

// The TCP or UDP checksum field at `at`: no verdict for an IPv4 first fragment, "None" for 0,
// no verdict for a segment the frame does not hold whole, otherwise the sum over the carrier's
// pseudo header and the segment.
bool AddTransportChecksumLine(DecodeContext& ctx, const Style& style, const tw::FrameView& segment,
                              size_t at, const IpCarrier& carrier);

// "[Next Header] %u %s" with the protocol's name.
bool AddNextHeaderLine(DecodeContext& ctx, const LineAttrs& attrs, uint8_t nextHeader);

}  // namespace protodec
