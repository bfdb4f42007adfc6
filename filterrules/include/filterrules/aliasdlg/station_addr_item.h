#pragma once

#include <cstddef>

// One station the capture engine has seen, as the main program hands it to the alias dialog
// for the Import buttons. Addresses are in network order; an address not learnt is all zero.
struct StationAddrItem {
    unsigned char mac[6];
    unsigned char ipv4[4];
    unsigned char ipv6[16];
};
static_assert(sizeof(StationAddrItem) == 26);
static_assert(offsetof(StationAddrItem, ipv4) == 6);
static_assert(offsetof(StationAddrItem, ipv6) == 10);
