#include "netutil/filter_match.h"

#include <bit>
#include <cstring>
#include <span>

#include "filter_checks.h"
#include "framebytes/reader.h"
#include "packet_records/packet_check_info.h"

namespace {

using netutil_filter::AnyActive;
using netutil_filter::kLastWordDefined;
using netutil_filter::kMaskWords;
using netutil_filter::MaskWord;

constexpr uint16_t kSapSocket = 0x452;
constexpr uint16_t kNlspSocket = 0x9001;
constexpr size_t kMacHeaderBytes = 12;

bool Selected(const ProtocolSelection& protocols, unsigned byte) {
    return protocols.select[byte] != 0;
}

// An empty mask never matches; a position past the frame's bytes is a miss.
bool PatternMatches(const DecodedFilter& filter, std::span<const uint8_t> frame) {
    bool anyDefined = false;
    for (size_t word = 0; word < kMaskWords; ++word) {
        uint32_t bits = MaskWord(filter.patternMask, word);
        if (word == kMaskWords - 1)
            bits &= kLastWordDefined;
        if (bits == 0)
            continue;
        anyDefined = true;
        while (bits != 0) {
            const int bit = std::countl_zero(bits);
            const size_t position = word * 32 + static_cast<size_t>(bit);
            if (position >= frame.size())
                return false;
            if (filter.patternData[position] != frame[position])
                return false;
            bits &= ~(0x80000000u >> bit);
        }
    }
    return anyDefined;
}

using MacAddressBytes = std::span<const uint8_t, 6>;

bool SameAddress(const MacAddressField& field, MacAddressBytes address) {
    return std::memcmp(field.bytes, address.data(), address.size()) == 0;
}
bool SameAddress(const Ip4AddressField& field, const uint8_t (&address)[4]) {
    return std::memcmp(field.bytes, address, sizeof address) == 0;
}
bool SameAddress(const Ip6AddressField& field, const uint8_t (&address)[16]) {
    return std::memcmp(field.bytes, address, sizeof address) == 0;
}
bool SameAddress(const PortAddressField& field, uint16_t port) {
    return field.port == port;
}

template <typename Address, typename Value>
bool PairMatches(uint32_t sourceSet, const Address& source, uint32_t destinationSet,
                 const Address& destination, const Value& frameSource,
                 const Value& frameDestination) {
    const bool sourceGiven = sourceSet == 1;
    const bool destinationGiven = destinationSet == 1;
    if (sourceGiven && !SameAddress(source, frameSource))
        return false;
    if (destinationGiven && !SameAddress(destination, frameDestination))
        return false;
    return sourceGiven || destinationGiven;
}

template <typename Address, typename Value>
bool EntryMatches(const AddressPairEntry<Address>& entry, const Value& source,
                  const Value& destination) {
    const bool aToB =
        PairMatches(entry.aSet, entry.addrA, entry.bSet, entry.addrB, source, destination);
    switch (entry.direction) {
        case FILTER_DIRECTION_A_TO_B:
            return aToB;
        case FILTER_DIRECTION_B_TO_A:
            return PairMatches(entry.bSet, entry.addrB, entry.aSet, entry.addrA, source,
                               destination);
        case FILTER_DIRECTION_BOTH:
            return aToB || PairMatches(entry.bSet, entry.addrB, entry.aSet, entry.addrA, source,
                                       destination);
        default:
            return false;
    }
}

template <typename Address, typename Value>
bool AnyEntryMatches(const AddressPairEntry<Address> (&entries)[FILTER_ADDRESS_ENTRIES],
                     const Value& source, const Value& destination) {
    for (const auto& entry : entries) {
        if (EntryMatches(entry, source, destination))
            return true;
    }
    return false;
}

// reverse 1 turns a match into a rejection; any non-zero reverse lets a miss pass.
bool PassesWithReverse(bool matched, uint32_t reverse) {
    if (matched)
        return reverse != 1;
    return reverse != 0;
}

bool MacStepPasses(const DecodedFilter& filter, tw::FrameView frame) {
    bool matched = false;
    if (frame.has(0, kMacHeaderBytes)) {
        const MacAddressBytes destination(frame.data(), 6);
        const MacAddressBytes source(frame.data() + 6, 6);
        matched = AnyEntryMatches(filter.macEntries, source, destination);
    }
    return PassesWithReverse(matched, filter.macReverse);
}

bool FrameTypePasses(uint32_t frameType, uint32_t frameKind) {
    switch (frameType) {
        case FILTER_FRAME_ANY:
            return true;
        case FILTER_FRAME_IEEE8023:
            return frameKind == FRAME_IEEE8023;
        case FILTER_FRAME_IEEE8022_LLC:
            return frameKind == FRAME_IEEE8022_LLC || frameKind == FRAME_IEEE8022_LLC_CONTROL;
        case FILTER_FRAME_IEEE8022_SNAP:
            return frameKind == FRAME_IEEE8022_SNAP;
        case FILTER_FRAME_ETHERNET_II:
            return frameKind == FRAME_ETHERNET_II;
        default:
            return false;
    }
}

unsigned IpUpperByte(uint8_t upperProtocol, bool ipv6) {
    switch (upperProtocol) {
        case 6:
            return PROTOCOL_SELECT_TCP;
        case 17:
            return PROTOCOL_SELECT_UDP;
        case 1:
            return PROTOCOL_SELECT_ICMP;
        case 2:
            return ipv6 ? PROTOCOL_SELECT_OTHER_IP : PROTOCOL_SELECT_IGMP;
        default:
            return PROTOCOL_SELECT_OTHER_IP;  // ICMPv6 included
    }
}

bool NetbiosIpxSocket(uint16_t socket) {
    return socket == 0x455 || socket == 0x553;
}

bool IpxPasses(const ProtocolSelection& protocols, const PacketCheckInfo& info) {
    const uint16_t s = info.srcIpxSocket;
    const uint16_t d = info.dstIpxSocket;
    const bool netbios = NetbiosIpxSocket(s) && NetbiosIpxSocket(d);
    switch (info.upperProtocol) {
        case 1:
            return Selected(protocols, PROTOCOL_SELECT_IPX_RIP);
        case 0:
        case 4:
            if (!Selected(protocols, PROTOCOL_SELECT_NETWARE_IPX))
                return false;
            if (s == kSapSocket || d == kSapSocket)
                return Selected(protocols, PROTOCOL_SELECT_SAP);
            if (netbios)
                return Selected(protocols, PROTOCOL_SELECT_NETBIOS_IPX);
            if (s == kNlspSocket || d == kNlspSocket) {
                return Selected(protocols, PROTOCOL_SELECT_NLSP);
            }
            return Selected(protocols, PROTOCOL_SELECT_OTHER_IPX_SOCKET);
        case 5:
            return Selected(protocols, PROTOCOL_SELECT_SPX);
        case 17:
            return Selected(protocols, PROTOCOL_SELECT_NCP);
        case 20:
            if (!Selected(protocols, PROTOCOL_SELECT_IPX_BROADCAST))
                return false;
            return Selected(protocols, netbios ? PROTOCOL_SELECT_NETBIOS_IPX
                                               : PROTOCOL_SELECT_OTHER_IPX_SOCKET);
        default:
            return Selected(protocols, PROTOCOL_SELECT_OTHER_NETWARE);
    }
}

// Only an exact 1 puts the user-defined protocol in force.
bool OtherProtocolPasses(const ProtocolSelection& protocols, const PacketCheckInfo& info) {
    if (protocols.select[PROTOCOL_SELECT_USER_DEFINED] == 1) {
        if (info.frameKind == FRAME_ETHERNET_II) {
            return protocols.userProtocolType == info.etherType;
        }
        if (protocols.userSsap == info.ssap && protocols.userDsap == info.dsap)
            return true;
    }
    return Selected(protocols, PROTOCOL_SELECT_OTHER_NETWORK);
}

bool ProtocolPasses(const ProtocolSelection& protocols, const PacketCheckInfo& info) {
    switch (info.protocolCode) {
        case PROTO_IP:
        case PROTO_IP_FRAGMENT:
            if (!Selected(protocols, PROTOCOL_SELECT_IPV4))
                return false;
            return Selected(protocols, IpUpperByte(info.upperProtocol, false));
        case PROTO_IPV6:
            if (!Selected(protocols, PROTOCOL_SELECT_IPV6))
                return false;
            return Selected(protocols, IpUpperByte(info.upperProtocol, true));
        case PROTO_ARP:
            return Selected(protocols, PROTOCOL_SELECT_ARP);
        case PROTO_RARP:
            return Selected(protocols, PROTOCOL_SELECT_RARP);
        case PROTO_NETBIOS:
            return Selected(protocols, PROTOCOL_SELECT_NETBIOS);
        case PROTO_IPX:
            if (!Selected(protocols, PROTOCOL_SELECT_IPX))
                return false;
            return IpxPasses(protocols, info);
        default:
            return OtherProtocolPasses(protocols, info);
    }
}

// Ports are compared for every frame that reaches this step: TCP/UDP over IPv4, IPv4
// fragments (whose later pieces carry port 0) and IPv6.
bool PortStepPasses(const DecodedFilter& filter, const PacketCheckInfo& info) {
    if (!AnyActive(filter.portEntries))
        return true;
    const bool matched = AnyEntryMatches(filter.portEntries, info.srcPort, info.dstPort);
    return PassesWithReverse(matched, filter.portReverse);
}

bool CarriesPorts(uint8_t upperProtocol) {
    return upperProtocol == 6 || upperProtocol == 17;
}

bool AddressStepPasses(const DecodedFilter& filter, const PacketCheckInfo& info) {
    switch (info.protocolCode) {
        case PROTO_IP:
        case PROTO_IP_FRAGMENT:
        case PROTO_ARP:
        case PROTO_RARP:
            if (AnyActive(filter.ipEntries)) {
                const bool matched = AnyEntryMatches(filter.ipEntries, info.srcIp, info.dstIp);
                if (!PassesWithReverse(matched, filter.ipReverse))
                    return false;
            }
            break;
        case PROTO_IPV6:
            if (AnyActive(filter.ip6Entries)) {
                const bool matched = AnyEntryMatches(filter.ip6Entries, info.srcIp6, info.dstIp6);
                if (!PassesWithReverse(matched, filter.ip6Reverse))
                    return false;
            }
            break;
        default:
            return true;
    }
    return !CarriesPorts(info.upperProtocol) || PortStepPasses(filter, info);
}

bool PatternLetsOthersDecide(const DecodedFilter& filter) {
    return filter.frameType != FILTER_FRAME_ANY || netutil_filter::ProtocolFiltering(filter) ||
           AnyActive(filter.ipEntries) || AnyActive(filter.portEntries);
}

bool Passes(const DecodedFilter& filter, tw::FrameView frame, uint32_t frameLen,
            const PacketCheckInfo& info) {
    if (netutil_filter::LengthFiltering(filter)) {
        bool inRange = false;
        for (const SizeRange& range : filter.sizeRanges) {
            if (range.enabled == 1 && range.minSize <= frameLen && frameLen <= range.maxSize) {
                inRange = true;
            }
        }
        if (!inRange)
            return false;
    }
    if (filter.patternEnabled == 1) {
        if (PatternMatches(filter, frame.bytes(0, FILTER_PATTERN_BYTES)))
            return true;
        if (!PatternLetsOthersDecide(filter))
            return false;
    }
    if (AnyActive(filter.macEntries) && !MacStepPasses(filter, frame))
        return false;
    if (!FrameTypePasses(filter.frameType, info.frameKind))
        return false;
    if (!ProtocolPasses(filter.protocols, info))
        return false;
    return AddressStepPasses(filter, info);
}

}  // namespace

int CheckFilter(const DecodedFilter* filter, const uint8_t* frame, int frameLen,
                const PacketCheckInfo* info) {
    if (!filter || !info)
        return 0;
    // A negative length holds no bytes, though it still compares unsigned with the size ranges.
    const tw::FrameView view(frame, frameLen > 0 ? static_cast<size_t>(frameLen) : 0);
    return Passes(*filter, view, static_cast<uint32_t>(frameLen), *info) ? 1 : 0;
}
