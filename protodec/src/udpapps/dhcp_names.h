#pragma once

// Name tables of the DHCP decoder.

#include "protodec/names.h"

namespace protodec {

// Terminator 0xFF with the empty text.
extern const ByteNameEntry DhcpMessageTypeTable[];
// Terminator key 0, "Pad", which also answers every code without a row.
extern const WordNameEntry DhcpOptionNameTable[];

}  // namespace protodec
