#pragma once

// Name tables of the SNMP decoder; each ends in a terminator row with key 0xFF.

#include "protodec/names.h"

namespace protodec {

extern const ByteNameEntry SnmpTypeNameTable[];
extern const ByteNameEntry SnmpErrorStatusTable[];
extern const ByteNameEntry SnmpGenericTrapTable[];

}  // namespace protodec
