#include <cstring>

#include "alias/address_text.h"
#include "aliasdb/alias_api.h"
#include "aliasdb/guarded.h"
#include "netutil/address_text.h"

namespace {

using tw::alias::Aliases;
using tw::alias::AliasKey;
using tw::alias::BoundedText;
using tw::alias::Guarded;
using tw::alias::ProtocolKey;

// A text the caller's buffer receives when there is no alias; the text always fits.
int CopyText(const char* text, std::size_t limit, char* out) {
    const std::size_t length = strnlen(text, limit - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return static_cast<int>(length);
}

// The alias (protocol name) field of the first entry with the key, whole.
template <typename List, typename Key>
int CopyAliasOf(const List& list, Key key, std::string_view text, char* out) {
    return Guarded(0, [&] { return list.copyAliasOfFirst(key, text, out) ? 1 : 0; });
}

// The alias of the address or port shown as `number`.
template <typename List>
int CopyAliasOfNumber(const List& list, std::uint32_t number, char* out) {
    return Guarded(0, [&] { return list.copyAliasOfNumber(number, out) ? 1 : 0; });
}

// IPv6 text that the utility library accepts; anything else is refused untouched.
int ConvertIp6Text(const char* text, unsigned char* out) {
    if (!*text || !CheckIp6Address(text))
        return 0;
    return Cnv6SrtAddrToBin(text, out);
}

}  // namespace

namespace tw::alias {

int StationToNickName(const char* mac, char* out) {
    if (!mac || !out)
        return 0;
    return CopyAliasOf(Aliases().stations, AliasKey::Address, BoundedText(mac), out);
}

int ProtocolTypeToName(const char* type, char* out) {
    if (!type || !out)
        return 0;
    return CopyAliasOf(Aliases().protocols, ProtocolKey::Type, BoundedText(type), out);
}

int SapToName(const char* dsap, const char* ssap, char* out) {
    if (!dsap || !ssap || !out)
        return 0;
    return Guarded(0, [&] {
        const auto key = tw::alias::SapPairKey(BoundedText(dsap), BoundedText(ssap));
        return CopyAliasOf(Aliases().protocols, ProtocolKey::SapPair, key, out);
    });
}

int IpStrToNickName(const char* address, char* out) {
    if (!address || !out)
        return 0;
    return CopyAliasOf(Aliases().ips, AliasKey::Address, BoundedText(address), out);
}

int Ip6StrToNickName(const char* address, char* out) {
    if (!address || !out)
        return 0;
    return CopyAliasOf(Aliases().ip6s, AliasKey::Address, BoundedText(address), out);
}

int PortStrToNickName(const char* port, char* out) {
    if (!port || !out)
        return 0;
    return CopyAliasOf(Aliases().ports, AliasKey::Address, BoundedText(port), out);
}

int IpToNickName(const unsigned char* address, char* out) {
    if (!address || !out)
        return 0;
    const std::uint32_t number = std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
                                 std::uint32_t{address[2]} << 8 | address[3];
    if (CopyAliasOfNumber(Aliases().ips, number, out) == 1)
        return 1;
    char text[16];
    std::memcpy(out, text, tw::alias::FormatDottedQuad(address, text) + 1);
    return 0;
}

int Ip6ToNickName(const unsigned char* address, char* out) {
    if (!address || !out)
        return 0;
    char text[64] = {};
    FormatIp6AddrSimple2(text, address);
    text[ALIAS_IP6_BUFFER_SIZE - 1] = '\0';
    if (CopyAliasOf(Aliases().ip6s, AliasKey::Address, text, out) == 1)
        return 1;
    return CopyText(text, ALIAS_IP6_BUFFER_SIZE, out) + 1;
}

int PortToNickName(unsigned short port, char* out) {
    if (!out)
        return 0;
    if (CopyAliasOfNumber(Aliases().ports, port, out) == 1)
        return 1;
    char text[8];
    const std::size_t length = tw::alias::FormatPortNumber(port, text);
    std::memcpy(out, text, length + 1);
    return static_cast<int>(length) + 1;
}

int NickNameToIp(const char* name, unsigned char* out) {
    if (!name || !out)
        return -1;
    return Guarded(-1, [&] {
        if (auto entry = Aliases().ips.findFirst(AliasKey::Alias, BoundedText(name))) {
            return CnvIpStrToBin(entry->address.c_str(), out);
        }
        return CnvIpStrToBin(name, out);
    });
}

int NickNameToIp6(const char* name, unsigned char* out) {
    if (!name || !out)
        return 0;
    return Guarded(0, [&] {
        if (auto entry = Aliases().ip6s.findFirst(AliasKey::Alias, BoundedText(name))) {
            return ConvertIp6Text(entry->address.c_str(), out);
        }
        return ConvertIp6Text(name, out);
    });
}

int CnvIpStrToBin(const char* text, unsigned char* out) {
    if (!text || !out)
        return -1;
    auto parts = tw::alias::ParseDottedText(BoundedText(text));
    if (!parts)
        return -1;
    std::memcpy(out, parts->bytes.data(), parts->count);
    return parts->bytes[parts->count - 1];
}

}  // namespace tw::alias
