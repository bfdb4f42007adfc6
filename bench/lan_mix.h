#pragma once

#include <cstdint>
#include <string>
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

// Application data as a web connection carries it: header-like text lines.
inline frames::Bytes TextPayload(size_t count, unsigned seed) {
    static const std::string kText =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: "
        "max-age=3600\r\nServer: intranet\r\n\r\n<html><head><title>Report</title></head>"
        "<body><table><tr><td>station</td><td>frames</td><td>bytes</td></tr>";
    frames::Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = static_cast<uint8_t>(kText[(i + seed) % kText.size()]);
    return b;
}

// `count` frames of LAN traffic, three fifths TCP: each block of 85 frames holds two
// connections (handshake, bulk data half text and half binary, bare acknowledgements, a
// request and the close, one of them over IPv6), DNS queries and answers over IPv4 and IPv6,
// ARP, ICMP echo, ICMPv6 echo and Neighbor Discovery, DHCP, NBNS, NetWare and NetBIOS.
inline std::vector<frames::Bytes> LanTraffic(size_t count) {
    using namespace frames;
    std::vector<Bytes> out;
    out.reserve(count + 100);
    auto ip4 = [](uint8_t protocol, Bytes segment) {
        return padded(ethernet(0x0800, ipv4({.protocol = protocol}, std::move(segment))));
    };
    auto ip6 = [](uint8_t next, Bytes segment) {
        return ethernet(0x86DD, ipv6({.nextHeader = next}, std::move(segment)));
    };
    for (unsigned block = 0; out.size() < count; ++block) {
        for (unsigned c = 0; c < 2; ++c) {
            const auto client = static_cast<uint16_t>(1025 + (block * 2 + c) % 30000);
            const uint16_t server = c == 0 ? 80 : 443;
            uint32_t seq = 0x10000000u + block * 7919u, ack = 0x20000000u + block * 104729u;
            auto segment = [&](bool fromClient, uint8_t flags, const Bytes& data) {
                Bytes t = fromClient ? tcpSegment(client, server, seq, ack, flags, data)
                                     : tcpSegment(server, client, ack, seq, flags, data);
                (fromClient ? seq : ack) += static_cast<uint32_t>(data.size());
                return c == 1 && block % 4 == 0 ? ip6(kTcp, t) : ip4(kTcp, t);
            };
            out.push_back(segment(true, 0x02, {}));
            out.push_back(segment(false, 0x12, {}));
            out.push_back(segment(true, 0x10, {}));
            out.push_back(segment(true, 0x18, TextPayload(300, block)));
            out.push_back(segment(false, 0x10, {}));
            for (unsigned i = 0; i < 8; ++i) {
                const Bytes data = i % 2 ? filler(1460, static_cast<uint8_t>(block + i))
                                         : TextPayload(1460, block + i);
                out.push_back(segment(false, 0x10, data));
                out.push_back(segment(true, 0x10, {}));
            }
            out.push_back(segment(false, 0x18, TextPayload(512, block)));
            out.push_back(segment(true, 0x10, {}));
            out.push_back(segment(true, 0x11, {}));
            out.push_back(segment(false, 0x11, {}));
            out.push_back(segment(true, 0x10, {}));
        }
        for (unsigned i = 0; i < 3; ++i) {
            out.push_back(
                ip4(kUdp, udp(static_cast<uint16_t>(30000 + block % 1000 + i), 53, dnsQuery())));
            out.push_back(
                ip4(kUdp, udp(53, static_cast<uint16_t>(30000 + block % 1000 + i), dnsAnswer())));
        }
        out.push_back(ip6(kUdp, udp(30100, 53, dnsQuery())));
        out.push_back(ip6(kUdp, udp(53, 30100, dnsAnswer())));
        for (unsigned i = 0; i < 3; ++i) {
            out.push_back(padded(ethernet(0x0806, arp(1))));
            out.push_back(padded(ethernet(0x0806, arp(2, kDstIp, kSrcIp))));
        }
        out.push_back(ip4(kIcmp, icmp(8, 0, filler(32))));
        out.push_back(ip4(kIcmp, icmp(0, 0, filler(32))));
        out.push_back(ip4(kIcmp, icmp(3, 3, filler(28))));
        out.push_back(ip6(kIcmpv6, icmp(128, 0, filler(16))));
        out.push_back(ip6(kIcmpv6, icmp(129, 0, filler(16))));
        for (unsigned i = 0; i < 2; ++i) {
            out.push_back(ip6(kIcmpv6, neighborDiscovery(135, kDstIp6)));
            out.push_back(ip6(kIcmpv6, neighborDiscovery(136, kSrcIp6)));
        }
        for (unsigned i = 0; i < 3; ++i)
            out.push_back(ip4(kUdp, udp(68, 67, dhcpDiscover())));
        for (const char* name : {"FILESERVER", "PRINTER", "WORKGROUP", "INTRANET"})
            out.push_back(ip4(kUdp, udp(137, 137, nbnsQuery(name))));
        out.push_back(padded(raw8023(ipx(4, 0x0452, 0x4000, filler(8)))));
        out.push_back(padded(raw8023(ipx(17, 0x0451, 0x4003, filler(24)))));
        out.push_back(padded(ieee8022(0xF0, 0xF0, 0x03, netbiosUi(0x08))));
    }
    out.resize(count);
    return out;
}

}  // namespace bench
