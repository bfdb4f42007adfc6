#include "core/ring_walk.h"

#include <algorithm>
#include <optional>

namespace core {
namespace {

bool Earlier(PacketTime a, PacketTime b) {
    return a.timeHigh != b.timeHigh ? a.timeHigh < b.timeHigh : a.timeLow < b.timeLow;
}

// The walk when `next` (counted on from slot 0, maybe past the last slot) is the slot the next
// record would have gone to; a mark there is no record.
RingWalk WalkBefore(uint64_t next, bool wrapped, bool markAtNext, uint32_t slots) {
    wrapped = wrapped || next >= slots;
    const auto nextSlot = static_cast<uint32_t>(next % slots);
    if (!wrapped)
        return {0, nextSlot, {}};
    const uint32_t skip = markAtNext ? 1 : 0;
    return {(nextSlot + skip) % slots, slots - skip, {}};
}

}  // namespace

RingWalk FindRingWalk(const RingFileHeader& header,
                      const std::function<SlotLook(uint32_t slot)>& look) {
    const uint32_t slots = header.slotCount;
    const uint32_t headerNext = header.nextSlot;
    const bool wrapped = header.wrapped != 0;
    const RingWalk asHeaderSays = WalkBefore(headerNext, wrapped, false, slots);

    std::optional<PacketTime> newestTime;
    if (wrapped || headerNext > 0) {
        const SlotLook before = look((headerNext + slots - 1) % slots);
        // The capture ended: the end record and the header were written last.
        if (before.kind == SlotKind::End)
            return asHeaderSays;
        if (before.kind == SlotKind::Record)
            newestTime = before.time;
    }

    // The writer brings the header up to date before it writes the slot where the header is
    // next due, so nothing newer lies past that slot.
    const uint64_t due = std::min<uint64_t>(
        (uint64_t{headerNext} / RING_HEADER_INTERVAL + 1) * RING_HEADER_INTERVAL, slots);
    const uint64_t span = std::min<uint64_t>(due - headerNext + 1, slots);
    std::vector<uint32_t> torn;
    std::optional<uint32_t> newest;  // the newest record written after the header
    auto finish = [&](RingWalk walk) {
        std::sort(torn.begin(), torn.end());
        walk.torn = std::move(torn);
        return walk;
    };
    for (uint64_t i = 0; i < span; ++i) {
        uint64_t at = uint64_t{headerNext} + i;
        const auto slot = static_cast<uint32_t>(at % slots);
        const SlotLook seen = look(slot);
        switch (seen.kind) {
            case SlotKind::Mark:
                return finish(WalkBefore(at, wrapped, true, slots));
            case SlotKind::End:
                return finish(WalkBefore(at + 1, wrapped, false, slots));
            case SlotKind::Missing:
                // A wrapped ring has all its slots: this file was cut short, not left behind.
                if (wrapped)
                    return asHeaderSays;
                return finish(WalkBefore(at, wrapped, false, slots));
            case SlotKind::Torn:
                torn.push_back(slot);
                break;
            case SlotKind::Record:
                if (newestTime && Earlier(seen.time, *newestTime)) {
                    if (newest)
                        torn.push_back(*newest);
                    // The oldest record is older than the one after it. One that is not had its
                    // header torn between an old record's and a new one's.
                    if (i + 1 < slots) {
                        const SlotLook after = look(static_cast<uint32_t>((at + 1) % slots));
                        if (after.kind == SlotKind::Record && Earlier(after.time, seen.time)) {
                            torn.push_back(slot);
                            ++at;
                        }
                    }
                    return finish(WalkBefore(at, wrapped, false, slots));
                }
                newestTime = seen.time;
                newest = slot;
                break;
        }
    }
    // Round the whole ring without an older record or a mark: the records were written up to
    // the slot before the header's, and the newest has no mark behind it.
    if (span == slots && newest) {
        torn.push_back(*newest);
        return finish(WalkBefore(uint64_t{headerNext} + slots, wrapped, false, slots));
    }
    // Newer records all the way to where the header was due: not what a writer leaves.
    return asHeaderSays;
}

}  // namespace core
