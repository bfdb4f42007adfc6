#include "core/ring_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::RingWalk;
using core::SlotKind;
using core::SlotLook;

// One slot per word: a number is a record of that time, "E" the end record, "M" the mark,
// "T" a torn slot, "-" past the end of the file.
std::vector<SlotLook> Ring(const std::vector<std::string>& words) {
    std::vector<SlotLook> slots;
    for (const std::string& word : words) {
        if (word == "E")
            slots.push_back({SlotKind::End});
        else if (word == "M")
            slots.push_back({SlotKind::Mark});
        else if (word == "T")
            slots.push_back({SlotKind::Torn});
        else if (word == "-")
            slots.push_back({SlotKind::Missing});
        else
            slots.push_back({SlotKind::Record, {1000, static_cast<uint32_t>(std::stoul(word))}});
    }
    return slots;
}

struct Case {
    const char* name;
    std::vector<std::string> slots;
    uint32_t next;
    uint8_t wrapped;
    uint32_t first;
    uint32_t count;
    std::vector<uint32_t> torn;
};

TEST(RingWalk, FindsTheOldestAndNewestRecordWhereTheHeaderIsBehind) {
    const Case cases[] = {
        {"ended: the header is current", {"5", "6", "E", "3", "4"}, 3, 1, 3, 5, {}},
        {"killed between writes", {"5", "6", "7", "M", "4"}, 1, 1, 4, 4, {}},
        {"killed while writing slot 2", {"5", "6", "7", "3", "4"}, 1, 1, 3, 5, {2}},
        {"killed with the header just written", {"5", "6", "2", "3", "4"}, 2, 1, 2, 5, {}},
        // Slot 2's header holds the new length and part of the new time, the rest an old one's.
        {"header torn between two records", {"10", "11", "8", "6", "7"}, 1, 1, 3, 5, {1, 2}},
        {"first pass: killed between writes", {"0", "1", "2", "M", "-"}, 1, 0, 0, 3, {}},
        {"first pass: frame cut by the end of the file",
         {"0", "1", "T", "-", "-"},
         1,
         0,
         0,
         3,
         {2}},
        {"first pass: before any record", {"M", "-", "-"}, 0, 0, 0, 0, {}},
        {"first pass over older bytes", {"7", "8", "9", "2", "3"}, 0, 0, 0, 3, {2}},
        {"first pass ended", {"0", "1", "E", "-"}, 3, 0, 0, 3, {}},
        {"first pass filled, header not yet written", {"0", "1", "2", "3"}, 0, 0, 0, 4, {3}},
        {"first pass filled, mark not yet written", {"0", "1", "2", "3"}, 0, 1, 0, 4, {}},
        {"made over an older file", {"M", "1", "2", "3"}, 0, 0, 0, 0, {}},
        {"a cut copy of a wrapped ring", {"4", "5", "6", "-"}, 1, 1, 1, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SlotLook> slots = Ring(c.slots);
        RingFileHeader header{};
        header.slotCount = static_cast<uint32_t>(slots.size());
        header.nextSlot = c.next;
        header.wrapped = c.wrapped;
        uint32_t looks = 0;
        const RingWalk walk = core::FindRingWalk(header, [&](uint32_t slot) {
            ++looks;
            return slots.at(slot);
        });
        EXPECT_EQ(walk.first, c.first);
        EXPECT_EQ(walk.count, c.count);
        EXPECT_EQ(walk.torn, c.torn);
        EXPECT_LE(looks, RING_HEADER_INTERVAL + 3);
    }
}

TEST(RingWalk, LooksNoFurtherThanWhereTheHeaderWasDueNext) {
    // 250 slots, header at 100: records written since reach at most slot 199, the mark 200.
    std::vector<std::string> words;
    for (uint32_t slot = 0; slot < 250; ++slot)
        words.push_back(std::to_string(slot < 150 ? 250 + slot : slot));
    words[150] = "M";
    std::vector<SlotLook> slots = Ring(words);
    RingFileHeader header{};
    header.slotCount = 250;
    header.nextSlot = 100;
    header.wrapped = 1;
    std::vector<uint32_t> looked;
    auto look = [&](uint32_t slot) {
        looked.push_back(slot);
        return slots.at(slot);
    };
    RingWalk walk = core::FindRingWalk(header, look);
    EXPECT_EQ(walk.first, 151u);
    EXPECT_EQ(walk.count, 249u);
    EXPECT_TRUE(walk.torn.empty());

    // Newer records past that slot are none a writer left: the header is believed.
    slots = Ring(std::vector<std::string>(250, "1"));
    for (uint32_t slot = 0; slot < 250; ++slot)
        slots[slot].time.timeLow = slot < 100 ? slot : 1000 + slot;
    looked.clear();
    walk = core::FindRingWalk(header, look);
    EXPECT_EQ(walk.first, 100u);
    EXPECT_EQ(walk.count, 250u);
    EXPECT_TRUE(walk.torn.empty());
    EXPECT_EQ(looked.back(), 200u);
}

}  // namespace
