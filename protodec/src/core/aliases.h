#pragma once

// Address texts and the user's aliases for them, as the field lines show them.
//
// How a decoder uses it: "[Source Address] %s %s" with MacText(mac).c_str() and
// StationNickText(mac).c_str(); the same with Ipv4Text/Ipv4NickText for IPv4 addresses. The
// addresses are read from the frame into arrays first (FrameView::copy).

#include <array>
#include <cstdint>

#include "core/names.h"

namespace protodec {

using MacAddress = std::array<uint8_t, 6>;
using Ipv4Address = std::array<uint8_t, 4>;

struct AddressText {
    std::array<char, 48> text{};
    const char* c_str() const { return text.data(); }
};

// Twelve upper-case hex digits.
AddressText MacText(const MacAddress& mac);
// "%u.%u.%u.%u".
AddressText Ipv4Text(const Ipv4Address& address);

// "(alias)" from the station, IPv4 or IPv6 alias list, or empty when it has none.
NickText StationNickText(const MacAddress& mac);
NickText Ipv4NickText(const Ipv4Address& address);
NickText Ip6NickText(const char* addressText);

}  // namespace protodec
