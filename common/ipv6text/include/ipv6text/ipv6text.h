#pragma once

#include <cstdint>

#include "tw/export.h"

// The three text forms of a 16-byte IPv6 address (network order). Each library that carries
// them builds this one source in and exports them. out holds at least 40 characters.
TW_EXTERN_C_BEGIN

// Eight groups in upper-case hex without leading zeros: 2001:DB8:0:0:0:0:0:1.
TW_API void FormatIp6Addr(char* out, const uint8_t* addr);
// The low 64 bits as four four-digit groups: 0000:0000:0000:0001.
TW_API void FormatIp6AddrSimple(char* out, const uint8_t* addr);
// Only the first run of zero groups compressed, a leading run as a single colon (:1 for ::1).
// The IPv6 alias file stores and compares exactly this text.
TW_API void FormatIp6AddrSimple2(char* out, const uint8_t* addr);

TW_EXTERN_C_END

#ifdef __cplusplus
// The compressed form as an address text: a leading run written as "::" (::1, ::1:0:0:0:0:0),
// everything else as FormatIp6AddrSimple2 writes it. `key` is what FormatIp6AddrSimple2 wrote;
// out holds at least 40 characters.
inline void Ip6AddressTextOfKey(const char* key, char* out) {
    // A single leading colon means a zero first group, so the text has room for one more.
    const bool singleLeadingColon = key[0] == ':' && key[1] != ':';
    char* to = out;
    if (singleLeadingColon)
        *to++ = ':';
    for (const char* from = key; (*to++ = *from++) != '\0';) {
    }
}

// The same from the address's bytes.
inline void FormatIp6AddrCompressed(char* out, const uint8_t* addr) {
    if (!out)
        return;
    char key[40];
    FormatIp6AddrSimple2(key, addr);
    Ip6AddressTextOfKey(key, out);
}
#endif
