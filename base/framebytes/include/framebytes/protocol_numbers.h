#pragma once

// The numbers a frame uses to name the protocol that follows: EtherTypes, IP protocol (IPv6
// next header) numbers and the PPP protocol field. Whoever reads, builds or counts frames
// names them from here.

#include <cstdint>

namespace tw {

inline constexpr uint16_t kEtherTypeXns = 0x0600;
inline constexpr uint16_t kEtherTypeIpv4 = 0x0800;
inline constexpr uint16_t kEtherTypeArp = 0x0806;
inline constexpr uint16_t kEtherTypeRarp = 0x8035;
inline constexpr uint16_t kEtherTypeAppleTalk = 0x809B;
inline constexpr uint16_t kEtherTypeAarp = 0x80F3;
inline constexpr uint16_t kEtherTypeIpx = 0x8137;
inline constexpr uint16_t kEtherTypeIpv6 = 0x86DD;
inline constexpr uint16_t kEtherTypePppoeDiscovery = 0x8863;
inline constexpr uint16_t kEtherTypePppoeSession = 0x8864;

inline constexpr uint8_t kIpProtocolHopByHop = 0;
inline constexpr uint8_t kIpProtocolIcmp = 1;
inline constexpr uint8_t kIpProtocolIgmp = 2;
inline constexpr uint8_t kIpProtocolTcp = 6;
inline constexpr uint8_t kIpProtocolUdp = 17;
inline constexpr uint8_t kIpProtocolIpv6 = 41;
inline constexpr uint8_t kIpProtocolIcmpv6 = 58;

inline constexpr uint16_t kPppProtocolIpv4 = 0x0021;
inline constexpr uint16_t kPppProtocolIpcp = 0x8021;
inline constexpr uint16_t kPppProtocolLcp = 0xC021;
inline constexpr uint16_t kPppProtocolPap = 0xC023;
inline constexpr uint16_t kPppProtocolChap = 0xC223;

}  // namespace tw
