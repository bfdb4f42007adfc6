#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "eventcore/frame_builders.h"
#include "eventrules/sendpack/number_text.h"
#include "eventrules/sendpack/page_check.h"
#include "tw/export.h"

// What the IPv4 and IPv6 pages show and how they read their boxes on Finish. A Store function
// that refuses the texts answers the first refused box and leaves its output as it was.
namespace eventui::sendpack {

struct Ipv4Texts {
    std::string typeOfService;   // hexadecimal
    std::string totalSize;       // 46..1500
    std::string identification;  // hexadecimal
    std::string flags;           // hexadecimal, 3 bits
    std::string ttl;
    std::string protocol;
};

inline constexpr int kMinIpv4TotalLength = 46;
inline constexpr int kMaxIpv4TotalLength = 1500;

// The IPv4 protocol of a kind: 6, 17, 1, or 254 when nothing follows the header.
TW_API uint8_t Ipv4ProtocolOf(int kind);
// TOS "00", a random identification, flags "2" (Don't Fragment), TTL "128", and the boxes that
// follow the earlier pages.
TW_API Ipv4Texts InitialIpv4Texts(const SendPacketParams& params, PackRandom& random);
// Entering the page: Total Size from the parameters' total length, Protocol from the kind.
TW_API void EnterIpv4Texts(const SendPacketParams& params, Ipv4Texts& texts);
// Total Size is kept within 46..1500; TOS, identification, flags, TTL or protocol that do not
// fit their fields are refused.
TW_API PageCheck StoreIpv4Texts(const Ipv4Texts& texts, SendIpv4Params& ip);

// The TOS radio buttons, in their order: Normal, Delay, Throughput, Reliability, Cost.
enum TosChoice : int {
    TOS_NORMAL = 0,
    TOS_DELAY = 1,
    TOS_THROUGHPUT = 2,
    TOS_RELIABILITY = 3,
    TOS_COST = 4,
};
// The TOS text after a choice: the precedence bits of the current text, plus the choice's bit.
TW_API std::string TosTextFor(std::string_view current, int choice);
// The Flags text after Don't Fragment or Fragment.
TW_API std::string FlagsTextFor(std::string_view current, bool dontFragment);

struct Ipv6Texts {
    std::string trafficClass;
    std::string flowLabel;  // hexadecimal, 20 bits
    std::string payloadLength;
    std::string nextHeader;
    std::string hopLimit;
};

inline constexpr int kMinIpv6PayloadLength = 6;
inline constexpr int kMaxIpv6PayloadLength = 1460;

// The IPv6 next header of a kind: 6, 17, 58, or 254 when nothing follows the header.
TW_API uint8_t Ipv6NextHeaderOf(int kind);
// The payload length a kind starts with: TCP 20, ICMPv6 40, none 6; UDP the datagram the
// UDP page made (data size + 8).
TW_API uint16_t Ipv6PayloadLengthOf(const SendPacketParams& params);
TW_API Ipv6Texts InitialIpv6Texts(const SendPacketParams& params);
// Entering the page: Payload Length and Next Header from the kind.
TW_API void EnterIpv6Texts(const SendPacketParams& params, Ipv6Texts& texts);
// Payload Length is kept within 6..1460; traffic class, flow label, next header or hop limit
// that do not fit their fields are refused.
TW_API PageCheck StoreIpv6Texts(const Ipv6Texts& texts, SendIpv6Params& ip);

}  // namespace eventui::sendpack
