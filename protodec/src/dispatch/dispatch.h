#pragma once

// Choosing the next decoder. The data-link decoders call EtherTypeOutput; TcpOutput and
// UdpOutput call TcpPortOutput and UdpPortOutput with the bytes after their header (the
// current offset already past it). Each runs the first decoder whose rule applies, or the data
// dump. The rules are the tables in dispatch.cpp; the decoders they name are declared in
// dispatch/decoders.h.

#include <cstdint>

#include "core/decode_context.h"
#include "framebytes/reader.h"

namespace protodec {

// 0x0800 IPv4, 0x0806 and 0x8035 ARP/RARP, 0x8137 IPX, 0x86DD IPv6, 0x8863 and 0x8864 PPPoE.
void EtherTypeOutput(DecodeContext& ctx, tw::FrameView data, uint16_t etherType);

// Port 139 on either side: the NetBIOS session service.
void TcpPortOutput(DecodeContext& ctx, tw::FrameView payload, uint16_t sourcePort,
                   uint16_t destinationPort);
// DHCP (destination 67, 68), NetBIOS name service (137), DNS (53), NetBIOS datagrams (138),
// RIP (both 520), NTP (123), SNMP (161), TFTP (69), tested in that order.
void UdpPortOutput(DecodeContext& ctx, tw::FrameView payload, uint16_t sourcePort,
                   uint16_t destinationPort);

}  // namespace protodec
