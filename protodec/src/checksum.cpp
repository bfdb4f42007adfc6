#include "protodec/checksum.h"

#include <cstring>

#include "checksum_internal.h"
#include "framebytes/reader.h"

uint32_t IpCheckSum(const uint8_t* data, uint32_t length) {
    return protodec::checksumOf(tw::FrameView(data, length).bytes(0, length));
}

void IpPsuadoHeder(const uint8_t* ipHeader, uint8_t* pseudoHeader) {
    if (!pseudoHeader)
        return;
    uint8_t built[protodec::kIpv4PseudoHeaderSize];
    // The caller vouches for the 20 bytes of the fixed IPv4 header.
    protodec::buildIpv4PseudoHeader(tw::FrameView(ipHeader, 20), built);
    std::memcpy(pseudoHeader, built, sizeof built);
}

uint32_t CulUdpChksum(const uint8_t* segment, uint32_t length, const uint8_t* pseudoHeader,
                      uint32_t pseudoLength) {
    const tw::FrameView pseudo(pseudoHeader, pseudoLength);
    const tw::FrameView data(segment, length);
    return protodec::checksumOf(pseudo.bytes(0, pseudoLength), data.bytes(0, length));
}
