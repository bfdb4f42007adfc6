#pragma once

// Name tables of the Internet family's decoders.

#include <cstdint>

#include "protodec/names.h"

namespace protodec {

// Terminator key 0xFF with the empty text.
extern const ByteNameEntry IcmpUnreachableCodeTable[];
extern const ByteNameEntry IcmpRedirectCodeTable[];
extern const ByteNameEntry Ipv4OptionNameTable[];
extern const ByteNameEntry Icmp6OptionNameTable[];
// Type and code; terminator type 0xFF with the empty text.
extern const BytePairNameEntry Icmp6CodeNameTable[];

// The eight precedence values of the IPv4 type-of-service byte.
extern const char* const Ipv4PrecedenceNames[8];

const char* IcmpUnreachableCodeToName(uint8_t code);
const char* IcmpRedirectCodeToName(uint8_t code);
const char* Ipv4OptionToName(uint8_t number);
const char* Icmp6OptionToName(uint8_t type);
const char* Icmp6CodeToName(uint8_t type, uint8_t code);

}  // namespace protodec
