#pragma once

#include <cstdint>

#include "ipv6text/ipv6text.h"
#include "tw/export.h"

// Address texts typed by the user. IPv6 addresses are 16 bytes in network order.
TW_EXTERN_C_BEGIN

// 1 for four dot-separated decimal parts of 1 to 3 digits below 256, else 0.
TW_API int CheckIpAddress(const char* text);
// 1 for at most eight ':'-separated groups of at most 4 hex digits (empty groups allowed), else 0.
TW_API int CheckIp6Address(const char* text);
// IPv6 text, with or without a compressed run, to 16 bytes (missing groups 0). Also reads the
// single leading colon that FormatIp6AddrSimple2 writes. 1, or 0 for a null argument.
TW_API int Cnv6SrtAddrToBin(const char* text, uint8_t* out);

TW_EXTERN_C_END
