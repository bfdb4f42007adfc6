#pragma once

#include <cstdio>
#include <vector>

#include "aliasdb/alias_store.h"
#include "ipv6text/ipv6text.h"

namespace bench {

// Puts `count` aliases in every list: key i is "00A0C9" and i in six hex digits, 10.x.y.z of i,
// 2001:db8::i, port i, protocol type i in four hex digits and the SAP pair of i's low byte.
// Each list gets its entries in one step, as a file load does.
inline void FillAliasLists(int count) {
    using namespace tw::alias;
    std::vector<StationAlias> stations;
    std::vector<IpAlias> ips;
    std::vector<Ip6Alias> ip6s;
    std::vector<PortAlias> ports;
    std::vector<ProtocolAlias> protocols;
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
        stations.push_back({mac, alias});
        ips.push_back({ip, alias});
        ip6s.push_back({ip6, alias});
        ports.push_back({port, alias});
        protocols.push_back({alias, type, sap, sap});
    }
    Aliases().stations.append(stations);
    Aliases().ips.append(ips);
    Aliases().ip6s.append(ip6s);
    Aliases().ports.append(ports);
    Aliases().protocols.append(protocols);
}

}  // namespace bench
