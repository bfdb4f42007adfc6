#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine/engine_types.h"
#include "core/tcpseq/tcp_session.h"
#include "core/tcpseq/unique_array.h"

namespace core {

constexpr int MSG_TCP_NOT_FOUND = 1501;
constexpr int MSG_SAME_IP_ADDRESS = 1502;
constexpr int MSG_NO_MEMORY = 101;

// One tracked segment. direction 1: IP1 sent it to IP2; 0: IP2 to IP1.
struct TcpSeqEntry {
    uint32_t status;
    uint32_t packetNumber;  // 1-based in the page, every packet counting
    uint32_t direction;
    uint32_t colour;
    uint32_t srcPort;
    uint32_t dstPort;
    uint32_t window;
    uint8_t flags;
    uint32_t seq;
    uint32_t ack;
    uint32_t timeHigh;
    uint32_t timeLow;
    uint32_t segmentLength;  // TCP header plus data
};

// What the launch asks of the "Select IP Address" sheet, and what the sheet answers.
struct IpSelectRequest {
    CUniqueArray ip4{4};
    CUniqueArray ip6{16};
    uint8_t ip4First[4] = {};  // IP1 and IP2 of the IPv4 page
    uint8_t ip4Second[4] = {};
    uint8_t ip6First[16] = {};  // and of the IPv6 page
    uint8_t ip6Second[16] = {};
    size_t ip4Count = 0;
    size_t ip6Count = 0;
    int version = 4;  // the sheet's active page
};

// What the launch leaves for the TCP Sequencer document; the document takes the entries.
struct TcpSeqHandOver {
    uint8_t ip1[16] = {};
    uint8_t ip2[16] = {};
    int version = 4;
    uint32_t packetCount = 0;
    std::string pathName;  // at most 260 characters
    std::vector<TcpSeqEntry> entries;
};

// Steps 1 to 3: the distinct addresses of the page's TCP packets. Nothing for an empty page;
// warning 1501 and nothing when neither version has two addresses.
std::optional<IpSelectRequest> CollectTcpSeqAddresses(std::span<const PacketEntry* const> packets);

// After OK on the sheet: 1 when IP1 and IP2 of the chosen version differ, else warning 1502 and
// 0 (the sheet is shown again).
int CheckIpSelection(const IpSelectRequest& request);

// Steps 5 to 8: every TCP segment between the chosen IP1 and IP2 through its connection's
// tracker, in page order. Error 101 and nothing when memory runs short.
std::optional<TcpSeqHandOver> RunTcpSequencer(std::span<const PacketEntry* const> packets,
                                              const IpSelectRequest& request);

}  // namespace core
