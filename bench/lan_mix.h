#pragma once

#include <vector>

#include "frames.h"

namespace bench {

// A LAN mix as a decoder window holds it: mostly TCP (bare acknowledgements, full segments and
// a few mid-sized), name lookups, address resolution, IPv6 and the older NetWare and NetBIOS
// frames.
inline std::vector<frames::Bytes> LanMix() {
    std::vector<frames::Bytes> set;
    for (int i = 0; i < 4; ++i) {
        set.push_back(frames::tcpIpv4(0));
        set.push_back(frames::tcpIpv4(1460));
    }
    for (int i = 0; i < 2; ++i) {
        set.push_back(frames::tcpIpv4(512));
        set.push_back(frames::udpDns());
        set.push_back(frames::arpRequest());
    }
    set.push_back(frames::icmpEcho());
    set.push_back(frames::icmpv6Echo());
    set.push_back(frames::tcpIpv6());
    set.push_back(frames::ipxRaw());
    set.push_back(frames::netbiosLlc());
    return set;
}

}  // namespace bench
