#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/aliases.h"
#include "core/decoders.h"
#include "core/line_makers.h"
#include "framebytes/protocol_numbers.h"
#include "ip/ip_decoders.h"
#include "ipv6text/ipv6text.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIpv6Style;
constexpr size_t kHeader = 40;
constexpr size_t kAddressTextMax = 59;  // address and alias together, for the line to fit

using Ipv6Address = std::array<uint8_t, 16>;

// Source, destination, 32-bit length, three zero bytes and the next header; the length and
// the next header change as the extension headers are passed.
class PseudoHeader {
  public:
    PseudoHeader(const Ipv6Address& source, const Ipv6Address& destination) {
        std::memcpy(bytes_.data(), source.data(), source.size());
        std::memcpy(bytes_.data() + 16, destination.data(), destination.size());
    }
    tw::FrameView view(size_t length, uint8_t nextHeader) {
        const auto n = static_cast<uint32_t>(length);
        bytes_[32] = static_cast<uint8_t>(n >> 24);
        bytes_[33] = static_cast<uint8_t>(n >> 16);
        bytes_[34] = static_cast<uint8_t>(n >> 8);
        bytes_[35] = static_cast<uint8_t>(n);
        bytes_[39] = nextHeader;
        return {bytes_.data(), bytes_.size()};
    }

  private:
    std::array<uint8_t, 40> bytes_{};
};

bool addAddressLine(DecodeContext& ctx, const char* label, const Ipv6Address& address, size_t at) {
    // The alias file keys on the alias form; the line shows the address text.
    char key[48];
    FormatIp6AddrSimple2(key, address.data());
    char text[48];
    FormatIp6AddrCompressed(text, address.data());
    NickText nick = Ip6NickText(key);
    // The nickname text carries two parentheses besides the alias.
    if (!nick.empty() && std::strlen(nick.c_str()) - 2 + std::strlen(text) > kAddressTextMax)
        nick = NickText();
    return AddLine(ctx, kStyle.field(ctx.at(at, at + 15)), "[%s] %s %s", label, text, nick.c_str());
}

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& header, const Ipv6Address& source,
                    const Ipv6Address& destination) {
    const uint32_t first = *header.be32(0);
    const uint16_t payloadLength = *header.be16(4);
    return AddLine(ctx, kStyle.field(ctx.at(0)), "[Version] %u", first >> 28) &&
           AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Traffic Class] %u", (first >> 20) & 0xFF) &&
           AddLine(ctx, kStyle.field(ctx.at(1, 3)), "[Flow Label] %u (0x%.8X)", first & 0xFFFFF,
                   first & 0xFFFFF) &&
           AddLine(ctx, kStyle.field(ctx.at(4, 5)), "[Payload length] %u (0x%.4X) byte(s)",
                   payloadLength, payloadLength) &&
           AddNextHeaderLine(ctx, kStyle.field(ctx.at(6)), *header.u8(6)) &&
           AddLine(ctx, kStyle.field(ctx.at(7)), "[Hop Limit] %u hop(s)", *header.u8(7)) &&
           addAddressLine(ctx, "Source Address", source, 8) &&
           addAddressLine(ctx, "Destination Address", destination, 24);
}

// The Hop-by-Hop header's lines; returns its length, 0 when a line could not be made.
size_t hopByHopLines(DecodeContext& ctx, const tw::FrameView& header) {
    const uint8_t lengthUnits = *header.u8(1);
    const size_t length = (lengthUnits + 1u) * 8;
    if (!AddLine(ctx, kStyle.field(Within(ctx, header, 0, static_cast<int64_t>(length) - 1)),
                 "--- Hop-by-Hop Options header ------------") ||
        !AddNextHeaderLine(ctx, kStyle.field(ctx.at(0)), *header.u8(0)) ||
        !AddLine(ctx, kStyle.field(ctx.at(1)), "[Next Header Length] %u (%u byte(s))", lengthUnits,
                 lengthUnits * 8u))
        return 0;
    return length;
}

// Passes the Hop-by-Hop headers, each at least 8 bytes, then hands the rest to the transport.
void nextHeaderOutput(DecodeContext& ctx, tw::FrameView data, uint8_t nextHeader,
                      PseudoHeader& pseudo) {
    while (nextHeader == tw::kIpProtocolHopByHop) {
        if (data.size() < 2) {
            AddDataDump(ctx, data);
            return;
        }
        const size_t length = hopByHopLines(ctx, data);
        if (length == 0)
            return;
        nextHeader = *data.u8(0);
        data = ctx.handOver(data, length);
        if (data.size() <= 1)
            return;
    }
    const IpCarrier carrier{6, pseudo.view(data.size(), nextHeader), false};
    IpProtocolOutput(ctx, data, nextHeader, carrier);
}

}  // namespace

void Ipv6Output(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kHeader) {
        AddDataDump(ctx, data);
        return;
    }
    Ipv6Address source{}, destination{};
    data.copy(8, source.data(), source.size());
    data.copy(24, destination.data(), destination.size());
    char sourceText[48], destinationText[48];
    FormatIp6AddrSimple(sourceText, source.data());
    FormatIp6AddrSimple(destinationText, destination.data());

    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, kHeader - 1)), "IPv6 Header [...%s] --> [...%s]",
                 sourceText, destinationText);
    if (!addHeaderLines(ctx, data, source, destination))
        return;

    const size_t payloadLength = *data.be16(4);
    const uint8_t nextHeader = *data.u8(6);
    PseudoHeader pseudo(source, destination);
    const tw::FrameView payload = ctx.handOver(data, kHeader).sub(0, payloadLength);
    nextHeaderOutput(ctx, payload, nextHeader, pseudo);
}

}  // namespace protodec
