#include <algorithm>
#include <array>
#include <optional>

#include "core/aliases.h"
#include "core/decoders.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "core/names.h"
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
    {2, Form::Seconds, "[Time Offset] %u (0x%.8X) %s"},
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

bool hexBlock(DecodeContext& ctx, const tw::FrameView& value, const char* format) {
    return AddLine(ctx, kStyle.subHeading(ctx.rangeOf(value)), format,
                   static_cast<unsigned>(value.size())) &&
           AddHexLines(ctx, value, kStyle.detail(kNoRange));
}

bool parameterLines(DecodeContext& ctx, const tw::FrameView& value) {
    const auto codes = value.bytes(0, value.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint8_t code = codes[i];
        if (!AddLine(
                ctx, kStyle.field(ctx.rangeOf(value.sub(i, 1))),
                "[Parameter Request List - %u] %u %s", static_cast<unsigned>(i + 1), code,
                NickNameText(LookupName(DhcpOptionNameTable, uint16_t{code}, uint16_t{0})).c_str()))
            return false;
    }
    return true;
}

bool clientIdLine(DecodeContext& ctx, const tw::FrameView& value) {
    char hex[2 * kMostClientIdBytes + 1] = {};
    const auto bytes = value.bytes(0, kMostClientIdBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        FormatTo(hex + 2 * i, 3, "%.2X", bytes[i]);
    return AddLine(ctx, kStyle.field(ctx.rangeOf(value)), "[Client Identifier] %s", hex);
}

// The value's lines; every read stays inside the option's own length.
bool valueLines(DecodeContext& ctx, const Option& option) {
    const tw::FrameView& value = option.value;
    const OptionLine* line = optionLineOf(option.code);
    if (!line)
        return hexBlock(ctx, value, "[Data] %u byte(s)");
    const tw::FrameView first4 = value.sub(0, 4);
    const LineAttrs over4 = kStyle.field(ctx.rangeOf(first4));
    uint8_t b[4];
    const bool has4 = value.copy(0, b, sizeof b);
    switch (line->form) {
        case Form::Address:
            return !has4 || AddLine(ctx, over4, line->label, b[0], b[1], b[2], b[3]);
        case Form::Seconds: {
            const auto seconds = value.be32(0);
            return !seconds || AddLine(ctx, over4, line->label, *seconds, *seconds, kSecondsUnit);
        }
        case Form::Text: {
            const int refused = ctx.refusedLines();
            AddTextFieldLines(ctx, kStyle.field(kNoRange), line->label, value,
                              static_cast<int>(value.size()));
            return ctx.refusedLines() == refused;
        }
        case Form::BootFileSize: {
            const auto size = value.be16(0);
            return !size || AddLine(ctx, kStyle.field(ctx.rangeOf(value.sub(0, 2))),
                                    "[Boot File Size] %u (0x%.4X)%s", *size, *size, kByteUnit);
        }
        case Form::IpAddress:
            return AddIpAddressLine(ctx, over4, value);
        case Form::MessageType: {
            const uint8_t type = *value.u8(0);
            return AddLine(ctx, kStyle.field(ctx.rangeOf(value)), "[Message Time] %d %s", type,
                           NickNameText(messageTypeName(type)).c_str());
        }
        case Form::Parameters:
            return parameterLines(ctx, value);
        case Form::ClientId:
            return clientIdLine(ctx, value);
        case Form::DynamicDns:
            return hexBlock(ctx, value, "[Dynamic DNS Update] %u byte(s)");
    }
    return true;
}

void optionsOutput(DecodeContext& ctx, const tw::FrameView& data) {
    OptionWalk options(data);
    unsigned number = 0;
    while (const auto option = options.next()) {
        if (!AddLine(ctx, kStyle.field(ctx.rangeOf(option->whole)),
                     "--- Option tag %u ------------------------", ++number))
            return;
        if (!option->value.empty() && !valueLines(ctx, *option))
            return;
    }
}

bool addressLine(DecodeContext& ctx, const tw::FrameView& data, size_t at, const char* label) {
    Ipv4Address address;
    data.copy(at, address.data(), address.size());
    const auto first = static_cast<int64_t>(at);
    return AddLine(ctx, kStyle.field(ctx.at(first, first + 3)), "%s %s %s", label,
                   Ipv4Text(address).c_str(), Ipv4NickText(address).c_str());
}

bool opAndHardwareLines(DecodeContext& ctx, const tw::FrameView& data) {
    const uint8_t op = *data.u8(0);
    const uint8_t type = *data.u8(1);
    const bool opOk = op == 1 ? AddLine(ctx, kStyle.field(ctx.at(0)), "[op code] 1 (BOOTREQUEST)")
                      : op == 2
                          ? AddLine(ctx, kStyle.field(ctx.at(0)), "[op code] 2 (BOOTREPLY)")
                          : AddLine(ctx, kStyle.field(ctx.at(0)), "[op code] %u (Unknown)", op);
    if (!opOk)
        return false;
    const bool typeOk =
        type == 1 ? AddLine(ctx, kStyle.field(ctx.at(1)), "[hardware address type] 1 (Ethernet)")
                  : AddLine(ctx, kStyle.field(ctx.at(1)), "[hardware address type] %u ", type);
    return typeOk &&
           AddLine(ctx, kStyle.field(ctx.at(2)), "[hardware address length] %u ", *data.u8(2));
}

bool fixedFieldLines(DecodeContext& ctx, const tw::FrameView& data, bool dhcp) {
    const uint32_t transaction = *data.be32(4);
    const uint16_t flags = *data.be16(10);
    if (!opAndHardwareLines(ctx, data) ||
        !AddLine(ctx, kStyle.field(ctx.at(3)), "[hops] %u hop(s)", *data.u8(3)) ||
        !AddLine(ctx, kStyle.field(ctx.at(4, 7)), "[transaction ID] %u (0x%.4X)", transaction,
                 transaction) ||
        !AddLine(ctx, kStyle.field(ctx.at(8, 9)), "[elapsed] %u second(s)", *data.be16(8)))
        return false;
    if ((flags & 0x8000) &&
        !AddLine(ctx, kStyle.field(ctx.at(10, 11)), "[flags] 0x%.4X (boradcast)", flags))
        return false;
    if (!addressLine(ctx, data, 12, "[client IP address]") ||
        !addressLine(ctx, data, 16, "[user IP address]") ||
        !addressLine(ctx, data, 20, "[server IP address]") ||
        !addressLine(ctx, data, 24, dhcp ? "[router IP address]" : "[gateway IP address]"))
        return false;
    char hardware[2 * kMostHardwareAddressBytes + 1] = {};
    const auto bytes = data.bytes(28, std::min<size_t>(*data.u8(2), kMostHardwareAddressBytes));
    for (size_t i = 0; i < bytes.size(); ++i)
        FormatTo(hardware + 2 * i, 3, "%.2X", bytes[i]);
    if (!AddLine(ctx, kStyle.field(ctx.at(28, 43)), "[client hardware address] %s", hardware))
        return false;
    const int refused = ctx.refusedLines();
    AddTextFieldLines(ctx, kStyle.field(kNoRange), "[server host name] ", data.from(44),
                      kMostNameChars);
    AddTextFieldLines(ctx, kStyle.field(kNoRange), "[boot file name] ", data.from(108),
                      kMostNameChars);
    return ctx.refusedLines() == refused;
}

void vendorAreaOutput(DecodeContext& ctx, const tw::FrameView& data) {
    std::array<uint8_t, 4> cookie{};
    data.copy(kCookieAt, cookie.data(), cookie.size());
    if (cookie == kMagicCookie) {
        if (AddLine(ctx, kStyle.field(ctx.at(236, 239)),
                    "[vendor-specific area] %u.%u.%u.%u (0x%.2X%.2X%.2X%.2X)", cookie[0], cookie[1],
                    cookie[2], cookie[3], cookie[0], cookie[1], cookie[2], cookie[3]))
            optionsOutput(ctx, data);
        return;
    }
    if (data.size() < kVendorAreaMessage)
        return;
    const tw::FrameView area = data.from(kCookieAt);
    if (AddLine(ctx, kStyle.subHeading(ctx.rangeOf(area)), "[Vendor Information]"))
        AddHexLines(ctx, area, kStyle.detail(kNoRange));
}

}  // namespace

void DhcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kShortestMessage))
        return;
    const auto type = messageTypeOf(data);
    if (type)
        AddTitleLine(ctx, kStyle.banner(ctx.rangeOf(data)), "DHCP Packet %s",
                     NickNameText(messageTypeName(*type)).c_str());
    else
        AddTitleLine(ctx, kStyle.banner(ctx.rangeOf(data)), "BOOTP Packet");
    if (fixedFieldLines(ctx, data, type.has_value()))
        vendorAreaOutput(ctx, data);
}

}  // namespace protodec
