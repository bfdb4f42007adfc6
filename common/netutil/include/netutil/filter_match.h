#pragma once

#include <cstdint>

#include "netutil/filter_settings.h"
#include "tw/export.h"

// Filled by the classifier (packet_records/packet_check_info.h); the match only reads it.
struct PacketCheckInfo;

TW_EXTERN_C_BEGIN

// 1 when the classified frame passes the filter, 0 when it is rejected. frameLen is the number
// of bytes held at frame (no frame check sequence). Pure: no lock, no state, no allocation.
TW_API int CheckFilter(const DecodedFilter* filter, const uint8_t* frame, int frameLen,
                       const PacketCheckInfo* info);

TW_EXTERN_C_END
