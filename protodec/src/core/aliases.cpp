#include "core/aliases.h"

#include "aliasdb/alias_api.h"
#include "core/format.h"

namespace protodec {

AddressText MacText(const MacAddress& mac) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    AddressText out;
    char* p = out.text.data();
    for (const uint8_t b : mac) {
        *p++ = kDigits[b >> 4];
        *p++ = kDigits[b & 0xF];
    }
    *p = '\0';
    return out;
}

AddressText Ipv4Text(const Ipv4Address& address) {
    AddressText out;
    FormatTo(out.text.data(), out.text.size(), "%u.%u.%u.%u", address[0], address[1], address[2],
             address[3]);
    return out;
}

NickText StationNickText(const MacAddress& mac) {
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::StationToNickName(MacText(mac).c_str(), alias) == 1 ? NickText(alias)
                                                                          : NickText();
}

NickText Ipv4NickText(const Ipv4Address& address) {
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::IpStrToNickName(Ipv4Text(address).c_str(), alias) == 1 ? NickText(alias)
                                                                             : NickText();
}

NickText Ip6NickText(const char* addressText) {
    char alias[ALIAS_IP6_BUFFER_SIZE] = {};
    return tw::alias::Ip6StrToNickName(addressText, alias) == 1 ? NickText(alias) : NickText();
}

}  // namespace protodec
