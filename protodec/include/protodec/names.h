#pragma once

#include <cstdint>

#include "tw/export.h"

// Name tables of the decoder: numbers taken from frames into names. A table is a constant
// array of rows ending in a terminator row, whose text answers every key no earlier row has.
// A lookup scans from the first row and stops at the first row with the key or at the
// terminator. Results point to constant texts, or (PortToName) to a result buffer of the
// calling thread that stays valid until its next call.

struct ByteNameEntry {
    uint8_t key;
    const char* text;
};
struct WordNameEntry {
    uint16_t key;
    const char* text;
};
struct DwordNameEntry {
    uint32_t key;
    const char* text;
};
struct BytePairNameEntry {
    uint8_t first;
    uint8_t second;
    const char* text;
};

TW_EXTERN_C_BEGIN

// Terminators: EtherType 0; SAP pair 0/0; IP protocol, IPX packet type, ICMP, ICMPv6 and PPPoE
// code 0xFF; IPX socket 0xFFFF; TCP and UDP port 0.
TW_API extern const WordNameEntry EtherTypeNameTable[];
TW_API extern const BytePairNameEntry LlcSapNameTable[];  // DSAP, SSAP
TW_API extern const ByteNameEntry IpProtocolNameTable[];
TW_API extern const ByteNameEntry IpxPacketTypeNameTable[];
TW_API extern const WordNameEntry IpxSocketNameTable[];
TW_API extern const ByteNameEntry IcmpTypeNameTable[];
TW_API extern const ByteNameEntry Icmp6TypeNameTable[];
TW_API extern const ByteNameEntry PppoeCodeNameTable[];
TW_API extern const WordNameEntry TcpPortNameTable[];
TW_API extern const WordNameEntry UdpPortNameTable[];
// Indexed by port; an empty text means no name.
TW_API extern const char* const PortNameTable[1800];

// One lookup a table.
TW_API const char* EtherTypeToName(uint16_t etherType);
TW_API const char* LlcSapToName(uint8_t dsap, uint8_t ssap);
TW_API const char* IpProtocolToName(uint8_t protocol);
TW_API const char* NwPacketToName(uint8_t packetType);
TW_API const char* NwSocketToName(uint16_t socket);
TW_API const char* IcmpTypeInfoToName(uint8_t type);
TW_API const char* IcmpV6TypeInfoToName(uint8_t type);
TW_API const char* PPPSessionToName(uint8_t code);  // "Unknown" for a code without a row
TW_API const char* TcpPortToName(uint16_t port);
TW_API const char* UdpPortToName(uint16_t port);
TW_API const char* WellKnownPortToName(uint16_t port);  // PortNameTable; "" from 1800 on

// The user's port alias first, then PortNameTable, then the TCP (protocol 6) or UDP (17) table.
TW_API const char* PortToName(uint16_t port, int ipProtocol);

TW_EXTERN_C_END
