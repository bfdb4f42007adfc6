#pragma once

#include <cstddef>

#include "tw/export.h"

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

TW_EXTERN_C_BEGIN

// Shows the "Alias Settings" sheet over the process-wide alias lists. `items` holds `count`
// pointers to the caller's stations; they are read only while the sheet is up, and the caller
// may free them as soon as the call returns. 1 when the sheet ended with OK, else 0.
TW_API int ControlDlg(StationAddrItem* const* items, int count);

TW_EXTERN_C_END
