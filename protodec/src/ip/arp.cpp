#include <cstdint>

#include "core/aliases.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "ip/ip_decoders.h"
#include "names/nick_names.h"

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

void hardwareAddressLine(DecodeUnit& arp, const char* label, size_t at) {
    MacAddress mac{};
    arp.data().copy(at, mac.data(), mac.size());
    arp.line(kStyle.field(arp.at(at, at + 5)), "[%s] %s %s", label, MacText(mac).c_str(),
             StationNickText(mac).c_str());
}

void protocolAddressLine(DecodeUnit& arp, const char* label, size_t at) {
    Ipv4Address address{};
    arp.data().copy(at, address.data(), address.size());
    arp.line(kStyle.field(arp.at(at, at + 3)), "[%s] %s %s", label, Ipv4Text(address).c_str(),
             Ipv4NickText(address).c_str());
}

}  // namespace

void ArpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kPacketLength) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit arp(ctx, data);
    const uint16_t hardware = arp.be16(0);
    const uint16_t protocol = arp.be16(2);
    const uint8_t hardwareLength = arp.u8(4);
    const uint8_t protocolLength = arp.u8(5);
    const uint16_t operation = arp.be16(6);
    const char* operationName = LookupName(kOperationNames, operation, uint16_t{0});
    const bool ethernetIpv4 =
        hardwareLength == kHardwareAddressLength && protocolLength == kProtocolAddressLength;
    const size_t addressArea = 2 * (size_t{hardwareLength} + protocolLength);

    arp.separator();
    ctx.markInnermost();
    const int64_t last = ethernetIpv4 ? int64_t{kPacketLength} - 1
                                      : static_cast<int64_t>(kFixedHeader + addressArea) - 1;
    arp.title(kStyle.banner(Within(ctx, data, 0, last)), "%s",
              *operationName ? operationName : "Unknown");
    if (hardware == kEthernetHardware)
        arp.line(kStyle.field(arp.at(0, 1)), "[Hardware Type] 1 (Ethernet)");
    else
        arp.line(kStyle.field(arp.at(0, 1)), "[Hardware Type] %u", hardware);
    arp.line(kStyle.field(arp.at(2, 3)), "[Protocol Type] 0x%.4X %s", protocol,
             EtherTypeNickText(protocol).c_str());
    arp.line(kStyle.field(arp.at(4)), "[Hardware Address Length] %u byte(s)", hardwareLength);
    arp.line(kStyle.field(arp.at(5)), "[Protocol Address Length] %u byte(s)", protocolLength);
    if (*operationName)
        arp.line(kStyle.field(arp.at(6, 7)), "[Operation] %u (%s)", operation, operationName);
    else
        arp.line(kStyle.field(arp.at(6, 7)), "[Operation] %u", operation);
    // Addresses of other lengths are not read as Ethernet and IPv4 ones: their bytes are shown.
    if (!ethernetIpv4) {
        arp.use([&] {
            AddDataBlock(ctx, data.sub(kFixedHeader, addressArea), kStyle.subHeading(kNoRange));
        });
        return;
    }
    hardwareAddressLine(arp, "Sender Hardware Address", 8);
    protocolAddressLine(arp, "Sender Protocol Address", 14);
    hardwareAddressLine(arp, "Target Hardware Address", 18);
    protocolAddressLine(arp, "Target Protocol Address", 24);
}

}  // namespace protodec
