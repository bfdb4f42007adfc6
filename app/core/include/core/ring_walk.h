#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/capture_file.h"

namespace core {

// What one slot of a cyclic file holds, as far as the order of the ring is concerned.
enum class SlotKind {
    Record,   // a whole record
    End,      // CAPTURE_RECORD_END
    Mark,     // RING_NEXT_SLOT_MARK: the record before it is the newest
    Missing,  // the file ends before the slot's header does
    Torn,     // a length no slot holds, or a frame cut by the end of the file
};

struct SlotLook {
    SlotKind kind = SlotKind::Missing;
    PacketTime time{};  // of a Record
};

// The ring in time order: `count` slots from `first` round the ring, `torn` (sorted) skipped.
struct RingWalk {
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<uint32_t> torn;
};

// Where the oldest and the newest record of a valid ring header's file lie. The header on disk
// may be behind after a crash, so the slots it has not caught up with are looked at (`look`, at
// most RING_HEADER_INTERVAL + 3 calls): the newest record is the last one before the mark, the
// end record, the end of the file or an older record; without a mark behind it, a crash
// interrupted its write and it counts as torn.
RingWalk FindRingWalk(const RingFileHeader& header,
                      const std::function<SlotLook(uint32_t slot)>& look);

}  // namespace core
