#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "eventcore/event_info.h"

// A record full of leftovers, as a dialog or an old copy may leave it, then cleared.
inline std::unique_ptr<EventInfo> ClearedRecord(uint8_t leftover = 0x5A) {
    auto info = std::make_unique<EventInfo>();
    std::memset(info.get(), leftover, sizeof *info);
    tw::events::EventInfoClear(info.get());
    return info;
}
