#include <cstdint>

#include "core/aliases.h"
#include "core/decoders.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kArpStyle;
// The fixed header, then Ethernet hardware and IPv4 protocol addresses.
constexpr size_t kFixedHeader = 8;
constexpr size_t kPacketLength = 28;
constexpr uint8_t kHardwareAddressLength = 6;
constexpr uint8_t kProtocolAddressLength = 4;
constexpr uint16_t kEthernetHardware = 1;

constexpr WordNameEntry kOperationNames[] = {
    {1, "ARP Request"}, {2, "ARP Reply"}, {3, "RARP Request"}, {4, "RARP Reply"}, {0, ""},
};

bool addHardwareAddressLine(DecodeContext& ctx, const char* label, const tw::FrameView& packet,
                            size_t at) {
    MacAddress mac{};
    packet.copy(at, mac.data(), mac.size());
    return AddLine(ctx, kStyle.field(ctx.at(at, at + 5)), "[%s] %s %s", label, MacText(mac).c_str(),
                   StationNickText(mac).c_str());
}

bool addProtocolAddressLine(DecodeContext& ctx, const char* label, const tw::FrameView& packet,
                            size_t at) {
    Ipv4Address address{};
    packet.copy(at, address.data(), address.size());
    return AddLine(ctx, kStyle.field(ctx.at(at, at + 3)), "[%s] %s %s", label,
                   Ipv4Text(address).c_str(), Ipv4NickText(address).c_str());
}

}  // namespace

void ArpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kPacketLength) {
        AddDataDump(ctx, data);
        return;
    }
    const uint16_t hardware = *data.be16(0);
    const uint16_t protocol = *data.be16(2);
    const uint8_t hardwareLength = *data.u8(4);
    const uint8_t protocolLength = *data.u8(5);
    const uint16_t operation = *data.be16(6);
    const char* operationName = LookupName(kOperationNames, operation, uint16_t{0});
    const bool ethernetIpv4 =
        hardwareLength == kHardwareAddressLength && protocolLength == kProtocolAddressLength;
    const size_t addressArea = 2 * (size_t{hardwareLength} + protocolLength);

    AddSeparatorLine(ctx);
    ctx.markInnermost();
    const int64_t last = ethernetIpv4 ? int64_t{kPacketLength} - 1
                                      : static_cast<int64_t>(kFixedHeader + addressArea) - 1;
    AddTitleLine(ctx, kStyle.banner(Within(ctx, data, 0, last)), "%s",
                 *operationName ? operationName : "Unknown");
    const bool madeHardware =
        hardware == kEthernetHardware
            ? AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Hardware Type] 1 (Ethernet)")
            : AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Hardware Type] %u", hardware);
    if (!madeHardware ||
        !AddLine(ctx, kStyle.field(ctx.at(2, 3)), "[Protocol Type] 0x%.4X %s", protocol,
                 EtherTypeNickText(protocol).c_str()) ||
        !AddLine(ctx, kStyle.field(ctx.at(4)), "[Hardware Address Length] %u byte(s)",
                 hardwareLength) ||
        !AddLine(ctx, kStyle.field(ctx.at(5)), "[Protocol Address Length] %u byte(s)",
                 protocolLength))
        return;
    const bool madeOperation =
        *operationName ? AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Operation] %u (%s)", operation,
                                 operationName)
                       : AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Operation] %u", operation);
    if (!madeOperation)
        return;
    // Addresses of other lengths are not read as Ethernet and IPv4 ones: their bytes are shown.
    if (!ethernetIpv4) {
        AddDataBlock(ctx, data.sub(kFixedHeader, addressArea), kStyle.subHeading(kNoRange));
        return;
    }
    if (!addHardwareAddressLine(ctx, "Sender Hardware Address", data, 8) ||
        !addProtocolAddressLine(ctx, "Sender Protocol Address", data, 14) ||
        !addHardwareAddressLine(ctx, "Target Hardware Address", data, 18))
        return;
    addProtocolAddressLine(ctx, "Target Protocol Address", data, 24);
}

}  // namespace protodec
