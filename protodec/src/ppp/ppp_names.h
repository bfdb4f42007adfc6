#pragma once

// Names of the PPPoE and PPP fields. Every lookup but PppProtocolToName gives "Unknown" for a
// value without a row.

#include <cstdint>

namespace protodec {

// "" for a protocol without a row.
const char* PppProtocolToName(uint16_t protocol);
const char* PppoeTagToName(uint16_t tagType);

const char* LcpCodeToName(uint8_t code);
const char* IpcpCodeToName(uint8_t code);
const char* PapCodeToName(uint8_t code);
const char* ChapCodeToName(uint8_t code);

const char* LcpOptionToName(uint8_t type);
const char* AuthenticationProtocolToName(uint16_t protocol);
const char* ChapAlgorithmToName(uint8_t algorithm);
// Options 129 to 132 are named in Shift-JIS.
const char* IpcpOptionToName(uint8_t type);

}  // namespace protodec
