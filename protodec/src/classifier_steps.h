#pragma once

#include <cstddef>
#include <cstdint>

#include "framebytes/reader.h"
#include "packet_records/packet_check_info.h"

// The steps of the classification, one header each. Every step is given a view that ends where
// its bytes end (the frame's end, or a length the enclosing header gave, whichever comes first)
// and the offset of that view in the frame, for the record's offsets.
namespace protodec {

uint32_t frameKindOf(const tw::FrameView& frame, uint8_t& ssap, uint8_t& dsap);

void classifyIpv4(const tw::FrameView& packet, size_t at, PacketCheckInfo& info);
// `verifyChecksums` is false for IPv6 carried in an IPv4 fragment, whose segment is incomplete.
void classifyIpv6(const tw::FrameView& packet, size_t at, bool verifyChecksums,
                  PacketCheckInfo& info);
void classifyIpx(const tw::FrameView& packet, PacketCheckInfo& info);

}  // namespace protodec
