#include "aliasdlg/editor_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ipv6text/ipv6text.h"
#include "netutil/text.h"

namespace tw::aliasdlg::rules {
namespace {

using alias::AliasKey;
using alias::ProtocolKey;

// Empty, or a single character that is neither letter nor digit.
bool IsBlankField(const std::string& text) {
    return CheckInput(text.c_str()) == 0;
}

bool IsHexOfLength(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Dotted(const std::uint8_t* b) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string Ip6Text(const std::uint8_t* bytes) {
    char text[48] = {};
    FormatIp6AddrSimple2(text, bytes);
    return text;
}

template <std::size_t N>
bool AllBytesAre(const unsigned char (&bytes)[N], unsigned char value) {
    return std::all_of(std::begin(bytes), std::end(bytes), [&](auto b) { return b == value; });
}

// The alias typed, or the default when the field counts as empty.
std::string AliasOr(const std::string& typed, std::string fallback) {
    return IsBlankField(typed) ? std::move(fallback) : typed;
}

template <typename Entry>
bool AddressOrAliasPresent(const alias::AliasList<Entry>& list, std::string_view address,
                           std::string_view alias) {
    return list.findFirst(AliasKey::Address, address) || list.findFirst(AliasKey::Alias, alias);
}

}  // namespace

AddResult MakeEntry(const StationInput& input, alias::StationAlias& out) {
    const bool noMac = IsBlankField(input.mac);
    if (noMac && IsBlankField(input.alias))
        return AddResult::Ignored;
    if (noMac || !IsHexOfLength(input.mac, 12))
        return AddResult::Invalid;
    const std::string mac = Upper(input.mac);
    out.mac = mac;
    out.alias = AliasOr(input.alias, mac);
    return AddResult::Added;
}

AddResult MakeEntry(const ProtocolInput& input, alias::ProtocolAlias& out) {
    const bool type = !IsBlankField(input.type);
    const bool dsap = !IsBlankField(input.dsap);
    const bool ssap = !IsBlankField(input.ssap);
    const bool name = !IsBlankField(input.name);
    if ((!type && !dsap && !ssap && !name) || dsap != ssap)
        return AddResult::Ignored;
    if (type && !IsHexOfLength(input.type, 4))
        return AddResult::Invalid;
    if (dsap && !IsHexOfLength(input.dsap, 2))
        return AddResult::Invalid;
    if (ssap && !IsHexOfLength(input.ssap, 2))
        return AddResult::Invalid;
    out.type = type ? Upper(input.type) : std::string();
    out.dsap = dsap ? Upper(input.dsap) : std::string();
    out.ssap = ssap ? Upper(input.ssap) : std::string();
    if (name)
        out.name = input.name;
    else
        out.name = type ? out.type.str() : out.dsap.str() + out.ssap.str();
    return AddResult::Added;
}

AddResult MakeEntry(const IpInput& input, alias::IpAlias& out) {
    if (!input.address)
        return AddResult::Ignored;
    const std::string text = Dotted(input.address->data());
    out.address = text;
    out.alias = AliasOr(input.alias, text);
    return AddResult::Added;
}

AddResult MakeEntry(const Ip6Input& input, alias::Ip6Alias& out) {
    if (!input.address)
        return AddResult::Ignored;
    char low64[48] = {};
    FormatIp6AddrSimple(low64, input.address->data());
    out.address = Ip6Text(input.address->data());
    out.alias = AliasOr(input.alias, low64);
    return AddResult::Added;
}

// A port alias needs its port: a name alone names nothing.
AddResult MakeEntry(const PortInput& input, alias::PortAlias& out) {
    const bool noPort = IsBlankField(input.port);
    if (noPort && IsBlankField(input.alias))
        return AddResult::Ignored;
    // An alias alone may stand without a port.
    if (!noPort && (input.port.size() > 5 || !IsDigitStr(input.port.c_str()) ||
                    std::stoul(input.port) > 65535))
        return AddResult::Invalid;
    out.port = input.port;
    out.alias = AliasOr(input.alias, input.port);
    return AddResult::Added;
}

bool IsPresent(const alias::AliasList<alias::StationAlias>& list, const alias::StationAlias& e) {
    return AddressOrAliasPresent(list, e.mac.view(), e.alias.view());
}

bool IsPresent(const alias::AliasList<alias::ProtocolAlias>& list, const alias::ProtocolAlias& e) {
    if (list.findFirst(ProtocolKey::Name, e.name.view()))
        return true;
    if (!e.type.empty() && list.findFirst(ProtocolKey::Type, e.type.view()))
        return true;
    return !e.dsap.empty() &&
           list.findFirst(ProtocolKey::SapPair, alias::SapPairKey(e.dsap.view(), e.ssap.view()));
}

bool IsPresent(const alias::AliasList<alias::IpAlias>& list, const alias::IpAlias& e) {
    return AddressOrAliasPresent(list, e.address.view(), e.alias.view());
}

bool IsPresent(const alias::AliasList<alias::Ip6Alias>& list, const alias::Ip6Alias& e) {
    return AddressOrAliasPresent(list, e.address.view(), e.alias.view());
}

bool IsPresent(const alias::AliasList<alias::PortAlias>& list, const alias::PortAlias& e) {
    return AddressOrAliasPresent(list, e.port.view(), e.alias.view());
}

template <>
std::optional<alias::StationAlias> ImportEntry(const StationAddrItem& item) {
    if ((item.mac[0] & 1) || AllBytesAre(item.mac, 0) || AllBytesAre(item.mac, 0xFF))
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", item.mac[0], item.mac[1],
                  item.mac[2], item.mac[3], item.mac[4], item.mac[5]);
    return alias::StationAlias{text, text};
}

template <>
std::optional<alias::IpAlias> ImportEntry(const StationAddrItem& item) {
    if (AllBytesAre(item.ipv4, 0) || AllBytesAre(item.ipv4, 0xFF))
        return std::nullopt;
    const std::string text = Dotted(item.ipv4);
    return alias::IpAlias{text, text};
}

// The alias keeps the first 24 characters of the address text.
template <>
std::optional<alias::Ip6Alias> ImportEntry(const StationAddrItem& item) {
    if (AllBytesAre(item.ipv6, 0) || AllBytesAre(item.ipv6, 0xFF))
        return std::nullopt;
    const std::string text = Ip6Text(item.ipv6);
    return alias::Ip6Alias{text, text};
}

}  // namespace tw::aliasdlg::rules
