#pragma once

#include <string>
#include <vector>

#include "core/tcpseq/tcpseq_launch.h"

// The rules of the "Select IP Address" sheet.
namespace core {

constexpr size_t IP4_SELECT_TEXT_LIMIT = 24;
constexpr size_t IP6_SELECT_TEXT_LIMIT = 59;

// "%u.%u.%u.%u", or the compressed IPv6 text.
std::string AddressText(const uint8_t* address, int version);

// The sheet's pages in order: 4 with at least two IPv4 addresses, then 6 with at least two IPv6
// addresses. The chosen version is that of the active page.
std::vector<int> IpSelectPageVersions(const IpSelectRequest& request);

// The list texts of a page, in collected order: IP1 starts at the first, IP2 at the second.
std::vector<std::string> IpSelectTexts(const IpSelectRequest& request, int version);

// OK on a page: both texts into IP1 and IP2 of its version; 1, or warning 1102 and 0 when a
// text is not a whole address of the version (nothing stored).
int ReadIpSelectPage(IpSelectRequest& request, int version, const std::string& ip1Text,
                     const std::string& ip2Text);

}  // namespace core
