#include "core/aliases.h"
#include "core/line_makers.h"
#include "ppp/ppp_decoders.h"
#include "ppp/ppp_names.h"

namespace protodec {
namespace {

constexpr size_t kControlHeader = 4;
constexpr uint16_t kVanJacobson = 0x002D;

constexpr const Style& kStyle = kControlStyle;

enum OptionType : uint8_t {
    kIpAddresses = 1,
    kIpCompressionProtocol = 2,
    kIpAddress = 3,
    kFirstNameServerAddress = 129,
    kLastNameServerAddress = 132,
};

// An address line from bytes value..value+3 of the option, when the option holds them.
void addressLine(DecodeUnit& ipcp, const tw::FrameView& option, int64_t p, size_t value,
                 const char* label) {
    Ipv4Address address;
    if (!option.copy(value, address.data(), address.size()))
        return;
    const auto first = p + static_cast<int64_t>(value);
    ipcp.line(kStyle.field(ipcp.at(first, first + 3)), "%s %s %s", label, Ipv4Text(address).c_str(),
              Ipv4NickText(address).c_str());
}

const char* maxSlotName(uint16_t slot) {
    return slot == 4 ? "(MAX)" : slot == 16 ? "(MIN)" : "";
}

const char* compressedSlotName(uint16_t slot) {
    return slot == 0 ? "(UNCOMPRESSED_TCP)" : slot == 1 ? "(COMPRESSED_TCP)" : "(Unknown)";
}

void compressionLines(DecodeUnit& ipcp, const tw::FrameView& option, int64_t p) {
    if (const auto protocol = option.be16(2))
        ipcp.line(kStyle.field(ipcp.at(p + 2, p + 3)), "[IP Compression Protocol] 0x%.4X (%s)",
                  *protocol, *protocol == kVanJacobson ? "Van Jacobson Compression" : "Unknown");
    if (const auto maxSlot = option.be16(4))
        ipcp.line(kStyle.field(ipcp.at(p + 4, p + 5)), "[Max Slot ID] %u %s", *maxSlot,
                  maxSlotName(*maxSlot));
    if (const auto compressedSlot = option.be16(6))
        ipcp.line(kStyle.field(ipcp.at(p + 6, p + 7)), "[Compressed Slot ID] %u %s",
                  *compressedSlot, compressedSlotName(*compressedSlot));
}

void optionValueLines(DecodeUnit& ipcp, const tw::FrameView& option, int64_t p) {
    const uint8_t type = option.bytes(0, 1)[0];  // an option holds its type and length
    if (type == kIpAddresses) {
        addressLine(ipcp, option, p, 2, "[Source Address]");
        addressLine(ipcp, option, p, 6, "[Destination Address]");
    } else if (type == kIpCompressionProtocol) {
        compressionLines(ipcp, option, p);
    } else if (type == kIpAddress ||
               (type >= kFirstNameServerAddress && type <= kLastNameServerAddress)) {
        uint8_t a[4];
        if (option.copy(2, a, sizeof a))
            ipcp.line(kStyle.field(ipcp.at(p + 2, p + 5)), "[IP Address] %u.%u.%u.%u", a[0], a[1],
                      a[2], a[3]);
    }
}

}  // namespace

void IpcpOptionsOutput(DecodeUnit& unit, const tw::FrameView& options) {
    AddControlOptions(unit, options, IpcpOptionToName, optionValueLines);
}

void IpcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    DecodeUnit ipcp(ctx, data);
    ipcp.separator();
    ctx.markInnermost();
    const uint8_t code = ipcp.u8(0);
    ipcp.title(kStyle.banner(RangeTo(ctx, int64_t{ipcp.be16(2)} - 1)), "IPCP Header (%s)",
               IpcpCodeToName(code));
    AddControlHeaderLines(ipcp, IpcpCodeToName(code));
    if (!ipcp.failed())
        IpcpOptionsOutput(ipcp, ctx.handOver(data, kControlHeader));
}

}  // namespace protodec
