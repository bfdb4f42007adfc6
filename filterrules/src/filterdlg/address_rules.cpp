#include "filterrules/filterdlg/address_rules.h"

#include <cstdio>

#include "aliasdb/alias_api.h"
#include "netutil/address_text.h"
#include "netutil/text.h"
#include "tw/digits.h"

namespace tw::filterdlg {
namespace {

using tw::alias::Aliases;
using tw::alias::AliasKey;

constexpr int kSideLimit = 24;
constexpr int kIp6SideLimit = 39;

// Texts handed to the C routines: whole, terminated.
std::string Terminated(std::string_view text) {
    return std::string(text);
}

std::optional<std::array<uint8_t, 6>> MacLiteral(std::string_view text) {
    return tw::alias::MacTextToBytes(text);
}

std::optional<std::array<uint8_t, 4>> IpLiteral(std::string_view text) {
    const std::string terminated = Terminated(text);
    if (!CheckIpAddress(terminated.c_str()))
        return std::nullopt;
    std::array<uint8_t, 4> bytes{};
    if (tw::alias::CnvIpStrToBin(terminated.c_str(), bytes.data()) < 0)
        return std::nullopt;
    return bytes;
}

std::optional<std::array<uint8_t, 16>> Ip6Literal(std::string_view text) {
    const std::string terminated = Terminated(text);
    if (terminated.empty() || !CheckIp6Address(terminated.c_str()))
        return std::nullopt;
    std::array<uint8_t, 16> bytes{};
    if (!Cnv6SrtAddrToBin(terminated.c_str(), bytes.data()))
        return std::nullopt;
    return bytes;
}

// Decimal digits only, of any count, at most 65535.
std::optional<uint16_t> PortLiteral(std::string_view text) {
    constexpr tw::DigitRules kPortRules{.max = 65535};
    if (auto port = tw::DigitsNumber(text, kPortRules))
        return static_cast<uint16_t>(*port);
    return std::nullopt;
}

// The text an alias name stands for, or the text itself when it is no alias of the kind.
std::optional<std::string> AliasAddressText(AddressKind kind, std::string_view name) {
    switch (kind) {
        case AddressKind::Mac:
            if (auto entry = Aliases().stations.findFirst(AliasKey::Alias, name))
                return entry->mac.str();
            break;
        case AddressKind::Ip:
            if (auto entry = Aliases().ips.findFirst(AliasKey::Alias, name))
                return entry->address.str();
            break;
        case AddressKind::Ip6:
            if (auto entry = Aliases().ip6s.findFirst(AliasKey::Alias, name))
                return entry->address.str();
            break;
        case AddressKind::Port:
            if (auto entry = Aliases().ports.findFirst(AliasKey::Alias, name))
                return entry->port.str();
            break;
    }
    return std::nullopt;
}

bool IsLiteral(AddressKind kind, std::string_view text) {
    switch (kind) {
        case AddressKind::Mac:
            return MacLiteral(text).has_value();
        case AddressKind::Ip:
            return IpLiteral(text).has_value();
        case AddressKind::Ip6:
            return Ip6Literal(text).has_value();
        case AddressKind::Port:
            return PortLiteral(text).has_value();
    }
    return false;
}

std::string ResolvedText(AddressKind kind, std::string_view text) {
    if (auto address = AliasAddressText(kind, text))
        return *address;
    return std::string(text);
}

}  // namespace

int SideTextLimit(AddressKind kind) {
    return kind == AddressKind::Ip6 ? kIp6SideLimit : kSideLimit;
}

std::vector<std::string> AliasNames(AddressKind kind) {
    std::vector<std::string> names;
    auto collect = [&names](const auto& list) {
        for (const auto& entry : list.snapshot())
            names.push_back(entry.alias.str());
    };
    switch (kind) {
        case AddressKind::Mac:
            collect(Aliases().stations);
            break;
        case AddressKind::Ip:
            collect(Aliases().ips);
            break;
        case AddressKind::Ip6:
            collect(Aliases().ip6s);
            break;
        case AddressKind::Port:
            collect(Aliases().ports);
            break;
    }
    return names;
}

SideVerdict CheckSideText(AddressKind kind, std::string_view text) {
    if (text == kAllPackets)
        return SideVerdict::AllPackets;
    // An alias counts only when its stored address is one the page can store.
    if (auto address = AliasAddressText(kind, text))
        return IsLiteral(kind, *address) ? SideVerdict::Alias : SideVerdict::Invalid;
    if (!CheckInput(Terminated(text).c_str()))
        return SideVerdict::Trivial;
    return IsLiteral(kind, text) ? SideVerdict::Literal : SideVerdict::Invalid;
}

std::string StoredAddressText(const MacAddressField& address) {
    char digits[13];
    std::snprintf(digits, sizeof digits, "%02X%02X%02X%02X%02X%02X", address.bytes[0],
                  address.bytes[1], address.bytes[2], address.bytes[3], address.bytes[4],
                  address.bytes[5]);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    if (tw::alias::StationToNickName(digits, alias) == 1)
        return std::string(alias, strnlen(alias, sizeof alias));
    return digits;
}

std::string StoredAddressText(const Ip4AddressField& address) {
    char text[ALIAS_NAME_BUFFER_SIZE] = {};
    tw::alias::IpToNickName(address.bytes, text);
    return std::string(text, strnlen(text, sizeof text));
}

std::string StoredAddressText(const Ip6AddressField& address) {
    char text[ALIAS_IP6_BUFFER_SIZE] = {};
    tw::alias::Ip6ToNickName(address.bytes, text);
    return std::string(text, strnlen(text, sizeof text));
}

std::string StoredAddressText(const PortAddressField& address) {
    char text[ALIAS_NAME_BUFFER_SIZE] = {};
    tw::alias::PortToNickName(address.port, text);
    return std::string(text, strnlen(text, sizeof text));
}

bool SideTextToAddress(std::string_view text, MacAddressField& out) {
    auto bytes = MacLiteral(ResolvedText(AddressKind::Mac, text));
    if (!bytes)
        return false;
    out = {};
    std::memcpy(out.bytes, bytes->data(), bytes->size());
    return true;
}

bool SideTextToAddress(std::string_view text, Ip4AddressField& out) {
    auto bytes = IpLiteral(ResolvedText(AddressKind::Ip, text));
    if (!bytes)
        return false;
    std::memcpy(out.bytes, bytes->data(), bytes->size());
    return true;
}

bool SideTextToAddress(std::string_view text, Ip6AddressField& out) {
    auto bytes = Ip6Literal(ResolvedText(AddressKind::Ip6, text));
    if (!bytes)
        return false;
    std::memcpy(out.bytes, bytes->data(), bytes->size());
    return true;
}

bool SideTextToAddress(std::string_view text, PortAddressField& out) {
    auto port = PortLiteral(ResolvedText(AddressKind::Port, text));
    if (!port)
        return false;
    out = {};
    out.port = *port;
    return true;
}

}  // namespace tw::filterdlg
