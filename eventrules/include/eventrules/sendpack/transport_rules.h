#pragma once

#include <cstdint>
#include <string>

#include "eventcore/frame_builders.h"
#include "eventrules/sendpack/number_text.h"
#include "eventrules/sendpack/page_check.h"
#include "tw/export.h"

// What the TCP, UDP and ICMP pages show first and how they read their boxes. A Store function
// that refuses the texts answers the first refused box and leaves its output as it was.
namespace eventui::sendpack {

struct TcpTexts {
    std::string sourcePort;
    std::string destinationPort;
    std::string sequenceNumber;        // hexadecimal
    std::string acknowledgmentNumber;  // hexadecimal
    std::string dataOffset;            // bytes
    std::string window;
    std::string urgentPointer;  // hexadecimal
};

// Ports "0", random sequence and acknowledgment numbers, data offset "20", window "8192".
TW_API TcpTexts InitialTcpTexts(PackRandom& random);
// Ports above 65535 become 65535 and a data offset below 20 becomes 20; a data offset above
// 60 or a window above 65535 is refused, as is text that is no number.
TW_API PageCheck StoreTcpTexts(const TcpTexts& texts, uint8_t flags, SendTcpParams& tcp);

// The flag bit of a TCP check box (URG 2036 ... FIN 2041), 0 for any other control.
TW_API uint8_t TcpFlagOfCheckBox(int control);
// The flags display ("%0.2X").
TW_API std::string TcpFlagsText(uint8_t flags);

struct UdpTexts {
    std::string sourcePort;
    std::string destinationPort;
    std::string dataSize;
};

inline constexpr int kMinUdpDataSize = 18;

TW_API UdpTexts InitialUdpTexts(const SendPacketParams& params);
// The largest data size the kind's frame can carry: 1472 over IPv4, 1452 over IPv6.
TW_API int MaxUdpDataSize(int kind);
// Stores the ports and the data size, and makes the IP length hold the datagram: IPv4 total
// length size + 28, IPv6 payload length size + 8.
TW_API PageCheck StoreUdpTexts(const UdpTexts& texts, SendPacketParams& params);

struct IcmpTexts {
    std::string identifier;      // hexadecimal
    std::string sequenceNumber;  // hexadecimal
};

// Echo request type: 8, or 128 for ICMPv6.
TW_API uint8_t EchoRequestType(int kind);
TW_API IcmpTexts InitialIcmpTexts();
TW_API PageCheck StoreIcmpTexts(const IcmpTexts& texts, int kind, SendIcmpParams& icmp);

}  // namespace eventui::sendpack
