#pragma once

#include <cstdint>

#include "tw/export.h"

// Internet checksum (RFC 1071). The sum runs over 16-bit words in memory order, so the low 16
// bits of a result, stored back in memory order into a zeroed checksum field, give the field its
// bytes; over data that holds a correct checksum the result is 0.
TW_EXTERN_C_BEGIN

// Checksum of `length` bytes; 0xFFFF for an empty run. Only the low 16 bits carry the checksum.
TW_API uint32_t IpCheckSum(const uint8_t* data, uint32_t length);

// Fills the 12-byte IPv4 pseudo header (source, destination, zero, protocol, segment length
// big-endian) from the 20-byte fixed part of an IPv4 header. A total length below the header
// length gives a segment length of 0.
TW_API void IpPsuadoHeder(const uint8_t* ipHeader, uint8_t* pseudoHeader);

// Checksum of the pseudo header (12 bytes for IPv4, 40 for IPv6) followed by the segment.
TW_API uint32_t CulUdpChksum(const uint8_t* segment, uint32_t length, const uint8_t* pseudoHeader,
                             uint32_t pseudoLength);

TW_EXTERN_C_END
