#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/aliases.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/decoders.h"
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

void addressLine(DecodeUnit& ip, const char* label, const Ipv6Address& address, size_t at) {
    // The alias file keys on the alias form; the line shows the address text.
    char key[48];
    FormatIp6AddrSimple2(key, address.data());
    char text[48];
    Ip6AddressTextOfKey(key, text);
    NickText nick = Ip6NickText(key);
    // The nickname text carries two parentheses besides the alias.
    if (!nick.empty() && std::strlen(nick.c_str()) - 2 + std::strlen(text) > kAddressTextMax)
        nick = NickText();
    ip.line(kStyle.field(ip.at(at, at + 15)), "[%s] %s %s", label, text, nick.c_str());
}

void headerLines(DecodeUnit& ip, const Ipv6Address& source, const Ipv6Address& destination) {
    const uint32_t first = ip.be32(0);
    const uint16_t payloadLength = ip.be16(4);
    ip.line(kStyle.field(ip.at(0)), "[Version] %u", first >> 28);
    ip.line(kStyle.field(ip.at(0, 1)), "[Traffic Class] %u", (first >> 20) & 0xFF);
    ip.line(kStyle.field(ip.at(1, 3)), "[Flow Label] %u (0x%.8X)", first & 0xFFFFF,
            first & 0xFFFFF);
    ip.line(kStyle.field(ip.at(4, 5)), "[Payload length] %u (0x%.4X) byte(s)", payloadLength,
            payloadLength);
    ip.use([&] { AddNextHeaderLine(ip.ctx(), kStyle.field(ip.at(6)), ip.u8(6)); });
    ip.line(kStyle.field(ip.at(7)), "[Hop Limit] %u hop(s)", ip.u8(7));
    addressLine(ip, "Source Address", source, 8);
    addressLine(ip, "Destination Address", destination, 24);
}

// The Hop-by-Hop header's lines; returns its length.
size_t hopByHopLines(DecodeUnit& hop) {
    const uint8_t lengthUnits = hop.u8(1);
    const size_t length = (lengthUnits + 1u) * 8;
    hop.line(kStyle.field(Within(hop.ctx(), hop.data(), 0, static_cast<int64_t>(length) - 1)),
             "--- Hop-by-Hop Options header ------------");
    hop.use([&] { AddNextHeaderLine(hop.ctx(), kStyle.field(hop.at(0)), hop.u8(0)); });
    hop.line(kStyle.field(hop.at(1)), "[Next Header Length] %u (%u byte(s))", lengthUnits,
             lengthUnits * 8u);
    return length;
}

// Passes the Hop-by-Hop headers, each at least 8 bytes, then hands the rest to the transport.
void nextHeaderOutput(DecodeContext& ctx, tw::FrameView data, uint8_t nextHeader,
                      PseudoHeader& pseudo, bool cut) {
    while (nextHeader == tw::kIpProtocolHopByHop) {
        if (data.size() < 2) {
            AddDataDump(ctx, data);
            return;
        }
        DecodeUnit hop(ctx, data);
        const size_t length = hopByHopLines(hop);
        if (hop.failed())
            return;
        nextHeader = hop.u8(0);
        data = ctx.handOver(data, length);
        if (data.size() <= 1)
            return;
    }
    const IpCarrier carrier{6, pseudo.view(data.size(), nextHeader), false, cut};
    IpProtocolOutput(ctx, data, nextHeader, carrier);
}

}  // namespace

void Ipv6Output(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kHeader) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit ip(ctx, data);
    Ipv6Address source{}, destination{};
    data.copy(8, source.data(), source.size());
    data.copy(24, destination.data(), destination.size());
    char sourceText[48], destinationText[48];
    FormatIp6AddrSimple(sourceText, source.data());
    FormatIp6AddrSimple(destinationText, destination.data());

    ip.separator();
    ctx.markInnermost();
    ip.title(kStyle.banner(ip.at(0, kHeader - 1)), "IPv6 Header [...%s] --> [...%s]", sourceText,
             destinationText);
    headerLines(ip, source, destination);
    if (ip.failed())
        return;

    const size_t payloadLength = ip.be16(4);
    const uint8_t nextHeader = ip.u8(6);
    PseudoHeader pseudo(source, destination);
    const tw::FrameView payload = ctx.handOver(data, kHeader).sub(0, payloadLength);
    nextHeaderOutput(ctx, payload, nextHeader, pseudo, payload.size() < payloadLength);
}

}  // namespace protodec
