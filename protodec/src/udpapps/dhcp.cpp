#include <algorithm>
#include <array>
#include <optional>

#include "core/aliases.h"
#include "core/decode_unit.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "netbios/name_service_lines.h"
#include "udpapps/dhcp_names.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kDhcpStyle;
constexpr size_t kShortestMessage = 243;
constexpr size_t kCookieAt = 236;
constexpr size_t kOptionsAt = 240;
constexpr size_t kVendorAreaMessage = 300;
constexpr std::array<uint8_t, 4> kMagicCookie = {99, 130, 83, 99};
constexpr uint8_t kPad = 0;
constexpr uint8_t kEnd = 255;
constexpr uint8_t kMessageType = 53;
constexpr size_t kMostHardwareAddressBytes = 16;
constexpr size_t kMostClientIdBytes = 32;
constexpr int kMostNameChars = 64;
// Code page 932: the kanji for "second", and "byte" in half-width katakana.
constexpr const char* kSecondsUnit = "\x95\x62";
constexpr const char* kByteUnit = "\xCA\xDE\xB2\xC4";

// One option's code, length and value, all inside the message.
struct Option {
    uint8_t code;
    tw::FrameView whole;
    tw::FrameView value;
};

// Walks the options from byte 240: pads are skipped, the End option or an option that does
// not lie within the message ends the walk.
class OptionWalk {
  public:
    explicit OptionWalk(const tw::FrameView& message) : message_(message) {}
    std::optional<Option> next() {
        while (message_.u8(at_) == kPad)
            ++at_;
        const auto code = message_.u8(at_);
        const auto length = message_.u8(at_ + 1);
        if (!code || *code == kEnd || !length || !message_.has(at_ + 2, *length))
            return std::nullopt;
        Option option{*code, message_.sub(at_, 2u + *length), message_.sub(at_ + 2, *length)};
        at_ += 2u + *length;
        return option;
    }

  private:
    tw::FrameView message_;
    size_t at_ = kOptionsAt;
};

std::optional<uint8_t> messageTypeOf(const tw::FrameView& message) {
    OptionWalk options(message);
    while (const auto option = options.next()) {
        if (option->code == kMessageType && !option->value.empty())
            return option->value.u8(0);
    }
    return std::nullopt;
}

const char* messageTypeName(uint8_t type) {
    return LookupName(DhcpMessageTypeTable, type, uint8_t{0xFF});
}

enum class Form {
    Address,
    Seconds,
    SignedSeconds,
    Text,
    BootFileSize,
    IpAddress,
    MessageType,
    Parameters,
    ClientId,
    DynamicDns
};

struct OptionLine {
    uint8_t code;
    Form form;
    const char* label;
};

constexpr OptionLine kOptionLines[] = {
    {1, Form::Address, "[Subnet Mask] %u.%u.%u.%u"},
    // An offset from UTC, west of it below 0.
    {2, Form::SignedSeconds, "[Time Offset] %d (0x%.8X) %s"},
    {3, Form::Address, "[Gateway] %u.%u.%u.%u"},
    {4, Form::Address, "[Gateway] %u.%u.%u.%u"},
    {5, Form::Address, "[Name Server] %u.%u.%u.%u"},
    {6, Form::Address, "[Domain Name] %u.%u.%u.%u"},
    {7, Form::Address, "[Log Server] %u.%u.%u.%u"},
    {8, Form::Address, "[Cookie/Quote Server] %u.%u.%u.%u"},
    {9, Form::Address, "[LPR Server] %u.%u.%u.%u"},
    {10, Form::Address, "[Impress Server] %u.%u.%u.%u"},
    {11, Form::Address, "[RLP Server] %u.%u.%u.%u"},
    {12, Form::Text, "[Hostname] "},
    {13, Form::BootFileSize, nullptr},
    {15, Form::Text, "[DNS Domain Name] "},
    {28, Form::Address, "[Braodcast Address] %u.%u.%u.%u"},
    {50, Form::IpAddress, nullptr},
    {51, Form::Seconds, "[Lease Time] %u (0x%.8X) %s"},
    {53, Form::MessageType, nullptr},
    {54, Form::Address, "[Server Identifier] %u.%u.%u.%u"},
    {55, Form::Parameters, nullptr},
    {58, Form::Seconds, "[Renewal Time] %u (0x%.8X) %s"},
    {59, Form::Seconds, "[Rebinding Time] %u (0x%.8X) %s"},
    {60, Form::Text, "[Vendor class identifier] "},
    {61, Form::ClientId, nullptr},
    {81, Form::DynamicDns, nullptr},
};

const OptionLine* optionLineOf(uint8_t code) {
    for (const OptionLine& line : kOptionLines) {
        if (line.code == code)
            return &line;
    }
    return nullptr;
}

ByteRange rangeOf(const DecodeUnit& dhcp, const tw::FrameView& part) {
    return dhcp.ctx().rangeOf(part);
}

void hexBlock(DecodeUnit& dhcp, const tw::FrameView& value, const char* format) {
    dhcp.line(kStyle.subHeading(rangeOf(dhcp, value)), format, static_cast<unsigned>(value.size()));
    dhcp.use([&] { AddHexLines(dhcp.ctx(), value, kStyle.detail(kNoRange)); });
}

void parameterLines(DecodeUnit& dhcp, const tw::FrameView& value) {
    const auto codes = value.bytes(0, value.size());
    for (size_t i = 0; i < codes.size() && !dhcp.failed(); ++i) {
        const uint8_t code = codes[i];
        dhcp.line(
            kStyle.field(rangeOf(dhcp, value.sub(i, 1))), "[Parameter Request List - %u] %u %s",
            static_cast<unsigned>(i + 1), code,
            NickNameText(LookupName(DhcpOptionNameTable, uint16_t{code}, uint16_t{0})).c_str());
    }
}

void clientIdLine(DecodeUnit& dhcp, const tw::FrameView& value) {
    char hex[2 * kMostClientIdBytes + 1] = {};
    const auto bytes = value.bytes(0, kMostClientIdBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        FormatTo(hex + 2 * i, 3, "%.2X", bytes[i]);
    dhcp.line(kStyle.field(rangeOf(dhcp, value)), "[Client Identifier] %s", hex);
}

// The value's lines; every read stays inside the option's own length.
void valueLines(DecodeUnit& dhcp, const Option& option) {
    DecodeContext& ctx = dhcp.ctx();
    const tw::FrameView& value = option.value;
    const OptionLine* line = optionLineOf(option.code);
    if (!line) {
        hexBlock(dhcp, value, "[Data] %u byte(s)");
        return;
    }
    const LineAttrs over4 = kStyle.field(rangeOf(dhcp, value.sub(0, 4)));
    uint8_t b[4];
    const bool has4 = value.copy(0, b, sizeof b);
    switch (line->form) {
        case Form::Address:
            if (has4)
                dhcp.line(over4, line->label, b[0], b[1], b[2], b[3]);
            break;
        case Form::Seconds:
            if (const auto seconds = value.be32(0))
                dhcp.line(over4, line->label, *seconds, *seconds, kSecondsUnit);
            break;
        case Form::SignedSeconds:
            if (const auto seconds = value.be32(0))
                dhcp.line(over4, line->label, static_cast<int32_t>(*seconds), *seconds,
                          kSecondsUnit);
            break;
        case Form::Text:
            dhcp.use([&] {
                AddTextFieldLines(ctx, kStyle.field(kNoRange), line->label, value,
                                  static_cast<int>(value.size()));
            });
            break;
        case Form::BootFileSize:
            if (const auto size = value.be16(0))
                dhcp.line(kStyle.field(rangeOf(dhcp, value.sub(0, 2))),
                          "[Boot File Size] %u (0x%.4X)%s", *size, *size, kByteUnit);
            break;
        case Form::IpAddress:
            dhcp.use([&] { AddIpAddressLine(ctx, over4, value); });
            break;
        case Form::MessageType: {
            const uint8_t type = value.bytes(0, 1)[0];  // a value is never empty here
            dhcp.line(kStyle.field(rangeOf(dhcp, value)), "[Message Time] %d %s", type,
                      NickNameText(messageTypeName(type)).c_str());
            break;
        }
        case Form::Parameters:
            parameterLines(dhcp, value);
            break;
        case Form::ClientId:
            clientIdLine(dhcp, value);
            break;
        case Form::DynamicDns:
            hexBlock(dhcp, value, "[Dynamic DNS Update] %u byte(s)");
            break;
    }
}

void optionsOutput(DecodeUnit& dhcp) {
    OptionWalk options(dhcp.data());
    unsigned number = 0;
    while (const auto option = options.next()) {
        dhcp.line(kStyle.field(rangeOf(dhcp, option->whole)),
                  "--- Option tag %u ------------------------", ++number);
        if (!option->value.empty())
            valueLines(dhcp, *option);
        if (dhcp.failed())
            return;
    }
}

void addressLine(DecodeUnit& dhcp, size_t at, const char* label) {
    Ipv4Address address;
    dhcp.data().copy(at, address.data(), address.size());
    const auto first = static_cast<int64_t>(at);
    dhcp.line(kStyle.field(dhcp.at(first, first + 3)), "%s %s %s", label, Ipv4Text(address).c_str(),
              Ipv4NickText(address).c_str());
}

void opAndHardwareLines(DecodeUnit& dhcp) {
    const uint8_t op = dhcp.u8(0);
    const uint8_t type = dhcp.u8(1);
    if (op == 1)
        dhcp.line(kStyle.field(dhcp.at(0)), "[op code] 1 (BOOTREQUEST)");
    else if (op == 2)
        dhcp.line(kStyle.field(dhcp.at(0)), "[op code] 2 (BOOTREPLY)");
    else
        dhcp.line(kStyle.field(dhcp.at(0)), "[op code] %u (Unknown)", op);
    if (type == 1)
        dhcp.line(kStyle.field(dhcp.at(1)), "[hardware address type] 1 (Ethernet)");
    else
        dhcp.line(kStyle.field(dhcp.at(1)), "[hardware address type] %u ", type);
    dhcp.line(kStyle.field(dhcp.at(2)), "[hardware address length] %u ", dhcp.u8(2));
}

void fixedFieldLines(DecodeUnit& dhcp, bool isDhcp) {
    const uint32_t transaction = dhcp.be32(4);
    const uint16_t flags = dhcp.be16(10);
    opAndHardwareLines(dhcp);
    dhcp.line(kStyle.field(dhcp.at(3)), "[hops] %u hop(s)", dhcp.u8(3));
    dhcp.line(kStyle.field(dhcp.at(4, 7)), "[transaction ID] %u (0x%.4X)", transaction,
              transaction);
    dhcp.line(kStyle.field(dhcp.at(8, 9)), "[elapsed] %u second(s)", dhcp.be16(8));
    if (flags & 0x8000)
        dhcp.line(kStyle.field(dhcp.at(10, 11)), "[flags] 0x%.4X (boradcast)", flags);
    addressLine(dhcp, 12, "[client IP address]");
    addressLine(dhcp, 16, "[user IP address]");
    addressLine(dhcp, 20, "[server IP address]");
    addressLine(dhcp, 24, isDhcp ? "[router IP address]" : "[gateway IP address]");
    char hardware[2 * kMostHardwareAddressBytes + 1] = {};
    const auto bytes =
        dhcp.data().bytes(28, std::min<size_t>(dhcp.u8(2), kMostHardwareAddressBytes));
    for (size_t i = 0; i < bytes.size(); ++i)
        FormatTo(hardware + 2 * i, 3, "%.2X", bytes[i]);
    dhcp.line(kStyle.field(dhcp.at(28, 43)), "[client hardware address] %s", hardware);
    dhcp.use([&] {
        AddTextFieldLines(dhcp.ctx(), kStyle.field(kNoRange), "[server host name] ",
                          dhcp.data().from(44), kMostNameChars);
    });
    dhcp.use([&] {
        AddTextFieldLines(dhcp.ctx(), kStyle.field(kNoRange), "[boot file name] ",
                          dhcp.data().from(108), kMostNameChars);
    });
}

void vendorAreaOutput(DecodeUnit& dhcp) {
    const tw::FrameView& data = dhcp.data();
    std::array<uint8_t, 4> cookie{};
    data.copy(kCookieAt, cookie.data(), cookie.size());
    if (cookie == kMagicCookie) {
        dhcp.line(kStyle.field(dhcp.at(236, 239)),
                  "[vendor-specific area] %u.%u.%u.%u (0x%.2X%.2X%.2X%.2X)", cookie[0], cookie[1],
                  cookie[2], cookie[3], cookie[0], cookie[1], cookie[2], cookie[3]);
        if (!dhcp.failed())
            optionsOutput(dhcp);
        return;
    }
    if (data.size() < kVendorAreaMessage)
        return;
    const tw::FrameView area = data.from(kCookieAt);
    dhcp.line(kStyle.subHeading(rangeOf(dhcp, area)), "[Vendor Information]");
    dhcp.use([&] { AddHexLines(dhcp.ctx(), area, kStyle.detail(kNoRange)); });
}

}  // namespace

void DhcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kShortestMessage))
        return;
    DecodeUnit dhcp(ctx, data);
    const auto type = messageTypeOf(data);
    if (type)
        dhcp.title(kStyle.banner(ctx.rangeOf(data)), "DHCP Packet %s",
                   NickNameText(messageTypeName(*type)).c_str());
    else
        dhcp.title(kStyle.banner(ctx.rangeOf(data)), "BOOTP Packet");
    fixedFieldLines(dhcp, type.has_value());
    if (!dhcp.failed())
        vendorAreaOutput(dhcp);
}

}  // namespace protodec
