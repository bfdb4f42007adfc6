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
bool addAddressLine(DecodeContext& ctx, const tw::FrameView& option, int64_t p, size_t value,
                    const char* label) {
    Ipv4Address address;
    if (!option.copy(value, address.data(), address.size()))
        return true;
    const auto first = p + static_cast<int64_t>(value);
    return AddLine(ctx, kStyle.field(ctx.at(first, first + 3)), "%s %s %s", label,
                   Ipv4Text(address).c_str(), Ipv4NickText(address).c_str());
}

const char* maxSlotName(uint16_t slot) {
    return slot == 4 ? "(MAX)" : slot == 16 ? "(MIN)" : "";
}

const char* compressedSlotName(uint16_t slot) {
    return slot == 0 ? "(UNCOMPRESSED_TCP)" : slot == 1 ? "(COMPRESSED_TCP)" : "(Unknown)";
}

bool addCompressionLines(DecodeContext& ctx, const tw::FrameView& option, int64_t p) {
    if (const auto protocol = option.be16(2);
        protocol &&
        !AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 3)), "[IP Compression Protocol] 0x%.4X (%s)",
                 *protocol, *protocol == kVanJacobson ? "Van Jacobson Compression" : "Unknown"))
        return false;
    if (const auto maxSlot = option.be16(4);
        maxSlot && !AddLine(ctx, kStyle.field(ctx.at(p + 4, p + 5)), "[Max Slot ID] %u %s",
                            *maxSlot, maxSlotName(*maxSlot)))
        return false;
    const auto compressedSlot = option.be16(6);
    return !compressedSlot ||
           AddLine(ctx, kStyle.field(ctx.at(p + 6, p + 7)), "[Compressed Slot ID] %u %s",
                   *compressedSlot, compressedSlotName(*compressedSlot));
}

bool addOptionValueLines(DecodeContext& ctx, const tw::FrameView& option, int64_t p) {
    const uint8_t type = *option.u8(0);
    if (type == kIpAddresses)
        return addAddressLine(ctx, option, p, 2, "[Source Address]") &&
               addAddressLine(ctx, option, p, 6, "[Destination Address]");
    if (type == kIpCompressionProtocol)
        return addCompressionLines(ctx, option, p);
    if (type == kIpAddress || (type >= kFirstNameServerAddress && type <= kLastNameServerAddress)) {
        uint8_t a[4];
        return !option.copy(2, a, sizeof a) ||
               AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 5)), "[IP Address] %u.%u.%u.%u", a[0],
                       a[1], a[2], a[3]);
    }
    return true;
}

}  // namespace

void IpcpOptionsOutput(DecodeContext& ctx, tw::FrameView options) {
    AddControlOptions(ctx, options, IpcpOptionToName, addOptionValueLines);
}

void IpcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    const uint8_t code = *data.u8(0);
    AddTitleLine(ctx, kStyle.banner(RangeTo(ctx, int64_t{*data.be16(2)} - 1)), "IPCP Header (%s)",
                 IpcpCodeToName(code));
    if (AddControlHeaderLines(ctx, data, IpcpCodeToName(code)))
        IpcpOptionsOutput(ctx, ctx.handOver(data, kControlHeader));
}

}  // namespace protodec
