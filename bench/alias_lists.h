#pragma once

#include <cstdio>

#include "aliasdb/alias_store.h"
#include "ipv6text/ipv6text.h"

namespace bench {

// Puts `count` aliases in every list: key i is "00A0C9" and i in six hex digits, 10.x.y.z of i,
// 2001:db8::i, port i, protocol type i in four hex digits and the SAP pair of i's low byte.
inline void FillAliasLists(int count) {
    using tw::alias::Aliases;
    for (int i = 0; i < count; ++i) {
        char mac[24], ip[48], port[16], type[16], sap[16], alias[32];
        std::snprintf(alias, sizeof alias, "alias%d", i);
        std::snprintf(mac, sizeof mac, "00A0C9%06X", i);
        std::snprintf(ip, sizeof ip, "10.%d.%d.%d", i >> 16 & 255, i >> 8 & 255, i & 255);
        std::snprintf(port, sizeof port, "%d", i);
        std::snprintf(type, sizeof type, "%04X", i);
        std::snprintf(sap, sizeof sap, "%02X", i & 255);
        unsigned char bytes[16] = {0x20, 0x01, 0x0D, 0xB8};
        bytes[14] = static_cast<unsigned char>(i >> 8);
        bytes[15] = static_cast<unsigned char>(i);
        char ip6[64];
        FormatIp6AddrSimple2(ip6, bytes);
        Aliases().stations.add({mac, alias});
        Aliases().ips.add({ip, alias});
        Aliases().ip6s.add({ip6, alias});
        Aliases().ports.add({port, alias});
        Aliases().protocols.add({alias, type, sap, sap});
    }
}

}  // namespace bench
