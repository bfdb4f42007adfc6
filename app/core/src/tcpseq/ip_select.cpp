#include "core/tcpseq/ip_select.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "msgbox/msgbox.h"
#include "netutil/address_text.h"

namespace core {
namespace {

constexpr int MSG_INVALID_DATA = 1102;

struct Address {
    uint8_t bytes[16] = {};
};

std::optional<Address> ParseAddress(const std::string& text, int version) {
    Address address;
    if (version == 6) {
        if (text.size() > IP6_SELECT_TEXT_LIMIT || !CheckIp6Address(text.c_str()) ||
            !Cnv6SrtAddrToBin(text.c_str(), address.bytes))
            return std::nullopt;
        return address;
    }
    unsigned parts[4];
    if (text.size() > IP4_SELECT_TEXT_LIMIT || !CheckIpAddress(text.c_str()) ||
        std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        address.bytes[i] = static_cast<uint8_t>(parts[i]);
    return address;
}

}  // namespace

std::string AddressText(const uint8_t* address, int version) {
    char text[64];
    if (version == 6)
        FormatIp6AddrSimple2(text, address);
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2],
                      address[3]);
    return text;
}

std::vector<int> IpSelectPageVersions(const IpSelectRequest& request) {
    std::vector<int> pages;
    if (request.ip4Count >= 2)
        pages.push_back(4);
    if (request.ip6Count >= 2)
        pages.push_back(6);
    return pages;
}

std::vector<std::string> IpSelectTexts(const IpSelectRequest& request, int version) {
    const CUniqueArray& addresses = version == 6 ? request.ip6 : request.ip4;
    std::vector<std::string> texts;
    texts.reserve(addresses.GetCount());
    for (size_t i = 0; i < addresses.GetCount(); ++i)
        texts.push_back(AddressText(addresses.ItemAt(i), version));
    return texts;
}

int ReadIpSelectPage(IpSelectRequest& request, int version, const std::string& ip1Text,
                     const std::string& ip2Text) {
    auto ip1 = ParseAddress(ip1Text, version);
    auto ip2 = ParseAddress(ip2Text, version);
    if (!ip1 || !ip2) {
        WarningMessage(MSG_INVALID_DATA);
        return 0;
    }
    const size_t length = version == 6 ? 16 : 4;
    std::memcpy(version == 6 ? request.ip6First : request.ip4First, ip1->bytes, length);
    std::memcpy(version == 6 ? request.ip6Second : request.ip4Second, ip2->bytes, length);
    return 1;
}

}  // namespace core
