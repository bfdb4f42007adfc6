#include "core/tcpseq/tcpseq_launch.h"

#include <cstring>
#include <new>

#include "core/send/ipv6_upper_layer.h"
#include "core/tcpseq/tcp_session_table.h"
#include "msgbox/msgbox.h"
#include "netutil/bytes.h"

namespace core {
namespace {

constexpr uint8_t kTcp = 6;
constexpr int32_t kTcpHeader = 20;
constexpr uint32_t kIpv6Header = 40;

bool IsTcp(const PacketEntry& packet) {
    return packet.info && packet.info->upperProtocol == kTcp &&
           !(packet.info->checksumFlags & CHK_IP_HEADER);
}

// Where a packet's TCP header lies and how long its segment is, when all of it can be read.
struct SegmentFacts {
    uint32_t headerOffset;
    int32_t segmentLength;
};

std::optional<SegmentFacts> ReadSegment(const PacketEntry& packet, int version) {
    const PacketCheckInfo& info = *packet.info;
    const tw::FrameView frame(packet.frame.get(), packet.frame ? packet.length : 0);
    const uint32_t h = info.networkOffset;
    SegmentFacts facts{};
    if (version == 6) {
        auto payload = frame.be16(h + 4);
        auto upper = FindIpv6UpperLayer(frame, h);
        if (info.protocolCode != PROTO_IPV6 || !payload || !upper || upper->nextHeader != kTcp)
            return std::nullopt;
        facts.headerOffset = upper->offset;
        facts.segmentLength =
            int32_t{*payload} - static_cast<int32_t>(upper->offset - h - kIpv6Header);
    } else {
        auto total = frame.be16(h + 2);
        auto versionAndLength = frame.u8(h);
        if (info.protocolCode != PROTO_IP || !total || !versionAndLength)
            return std::nullopt;
        facts.headerOffset = info.transportOffset;
        facts.segmentLength = int32_t{*total} - 4 * int32_t{*versionAndLength & 0x0F};
    }
    if (facts.segmentLength < kTcpHeader || !frame.has(facts.headerOffset, kTcpHeader))
        return std::nullopt;
    return facts;
}

EndpointKey KeyOf(const uint8_t* address, int version, uint16_t port) {
    EndpointKey key{};
    key.addressLength = version == 6 ? 16 : 4;
    std::memcpy(key.address, address, key.addressLength);
    key.port = port;
    return key;
}

bool IsRed(TcpSeqStatus status) {
    return status == TCPSEQ_SEQUENCE || status == TCPSEQ_ACK || status == TCPSEQ_STAGE;
}

}  // namespace

std::optional<IpSelectRequest> CollectTcpSeqAddresses(std::span<const PacketEntry* const> packets) {
    if (packets.empty())
        return std::nullopt;
    IpSelectRequest request;
    for (const PacketEntry* packet : packets) {
        if (!packet || !IsTcp(*packet))
            continue;
        const PacketCheckInfo& info = *packet->info;
        if (info.protocolCode == PROTO_IPV6) {
            request.ip6.AddUnique(info.srcIp6);
            request.ip6.AddUnique(info.dstIp6);
        } else {
            request.ip4.AddUnique(info.srcIp);
            request.ip4.AddUnique(info.dstIp);
        }
    }
    request.ip4Count = request.ip4.GetCount();
    request.ip6Count = request.ip6.GetCount();
    if (request.ip4Count < 2 && request.ip6Count < 2) {
        WarningMessage(MSG_TCP_NOT_FOUND);
        return std::nullopt;
    }
    return request;
}

int CheckIpSelection(const IpSelectRequest& request) {
    const bool same = request.version == 6 ? cmpip6(request.ip6First, request.ip6Second) == 1
                                           : cmpip(request.ip4First, request.ip4Second) == 1;
    if (!same)
        return 1;
    WarningMessage(MSG_SAME_IP_ADDRESS);
    return 0;
}

std::optional<TcpSeqHandOver> RunTcpSequencer(std::span<const PacketEntry* const> packets,
                                              const IpSelectRequest& request) try {
    TcpSeqHandOver handOver;
    const int version = request.version == 6 ? 6 : 4;
    const size_t length = version == 6 ? 16 : 4;
    handOver.version = version;
    std::memcpy(handOver.ip1, version == 6 ? request.ip6First : request.ip4First, length);
    std::memcpy(handOver.ip2, version == 6 ? request.ip6Second : request.ip4Second, length);
    TcpSessionTable sessions;
    uint32_t packetNumber = 0;
    for (const PacketEntry* packet : packets) {
        ++packetNumber;
        if (!packet || !IsTcp(*packet))
            continue;
        auto facts = ReadSegment(*packet, version);
        if (!facts)
            continue;
        const PacketCheckInfo& info = *packet->info;
        const uint8_t* src = version == 6 ? info.srcIp6 : info.srcIp;
        const uint8_t* dst = version == 6 ? info.dstIp6 : info.dstIp;
        uint32_t direction;
        if (!std::memcmp(handOver.ip1, src, length) && !std::memcmp(handOver.ip2, dst, length))
            direction = 1;
        else if (!std::memcmp(handOver.ip1, dst, length) && !std::memcmp(handOver.ip2, src, length))
            direction = 0;
        else
            continue;
        const uint8_t* header = packet->frame.get() + facts->headerOffset;
        TcpSeqEntry entry{};
        entry.timeHigh = packet->time.timeHigh;
        entry.timeLow = packet->time.timeLow;
        if (info.checksumFlags & CHK_TCP) {
            entry.status = TCPSEQ_CHECKSUM;
            entry.colour = 0;
        } else {
            const EndpointKey a = KeyOf(src, version, info.srcPort);
            const EndpointKey b = KeyOf(dst, version, info.dstPort);
            CTcpSession& session = sessions.FindOrAdd(a, b);
            const int32_t dataLength = facts->segmentLength - 4 * (header[12] >> 4);
            entry.colour = session.colour;
            if (dataLength < 0) {
                entry.status = TCPSEQ_SIZE;
            } else {
                const TcpSeqStatus status =
                    session.ProcessSegment(a, b, header, facts->headerOffset, dataLength);
                entry.status = status;
                if (IsRed(status))
                    entry.colour = TCPSEQ_RED;
            }
        }
        entry.packetNumber = packetNumber;
        entry.direction = direction;
        entry.srcPort = info.srcPort;
        entry.dstPort = info.dstPort;
        const TcpSegmentRecord fields = ReadTcpSegment(header, 0, 0);
        entry.window = fields.window;
        entry.flags = fields.flags;
        entry.seq = fields.seq;
        entry.ack = fields.ack;
        entry.segmentLength = static_cast<uint32_t>(facts->segmentLength);
        handOver.entries.push_back(entry);
    }
    return handOver;
} catch (const std::bad_alloc&) {
    ErrMessage(MSG_NO_MEMORY);
    return std::nullopt;
}

}  // namespace core
