// A unit's reads past its end: 0 where the frame itself ends, and in a build with strict reads a
// stop where the frame still holds the bytes (the unit was cut wrongly). Either way the call's
// context counts them; a read inside the unit, or of an optional from its bytes, counts nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "core/decode_unit.h"
#include "display_lines.h"
#include "frames.h"

namespace {

using frames::Bytes;

Bytes Counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(0x10 + i);
    return bytes;
}

struct ShortFrameRead {
    const char* name;
    size_t at;
    uint32_t (*read)(const protodec::DecodeUnit&, size_t);
};

TEST(DecodeUnitReadsTest, PastTheEndOfAShortFrameReadsZero) {
    display::Decoding d(Counting(10), 4);
    protodec::DecodeUnit unit(d.ctx(), d.rest());
    const ShortFrameRead cases[] = {
        {"u8 after the last byte", 6,
         [](const auto& u, size_t at) -> uint32_t { return u.u8(at); }},
        {"be16 over the end", 5, [](const auto& u, size_t at) -> uint32_t { return u.be16(at); }},
        {"be32 over the end", 3, [](const auto& u, size_t at) { return u.be32(at); }},
        {"le32 far past", 100, [](const auto& u, size_t at) { return u.le32(at); }},
    };
    for (const ShortFrameRead& c : cases)
        EXPECT_EQ(c.read(unit, c.at), 0u) << c.name;
    EXPECT_EQ(unit.be16(4), 0x1819);
    EXPECT_FALSE(unit.data().u8(6).has_value());
    EXPECT_EQ(d.ctx().pastEndReads(), static_cast<int>(std::size(cases)));
}

TEST(DecodeUnitReadsTest, PastTheEndOfAUnitCutInsideTheFrame) {
    display::Decoding d(Counting(20), 4);
    const tw::FrameView cut = d.rest().sub(0, 6);
    protodec::DecodeUnit unit(d.ctx(), cut);
    EXPECT_EQ(unit.be16(4), 0x1819);
#if defined(TW_STRICT_READS)
    EXPECT_DEATH(unit.be16(6),
                 "strict read: TestBody read 2 byte\\(s\\) at 6 of its 6-byte unit \\(frame "
                 "offset 10 of 20\\)");
    EXPECT_DEATH(unit.u8(15), "at 15 of its 6-byte unit \\(frame offset 19 of 20\\)");
    // The frame ends inside the field: as short as the frame, not a wrong cut.
    EXPECT_EQ(unit.be16(15), 0u);
    EXPECT_EQ(d.ctx().pastEndReads(), 1);
#else
    EXPECT_EQ(unit.be16(6), 0u);
    EXPECT_EQ(unit.u8(15), 0u);
    EXPECT_EQ(d.ctx().pastEndReads(), 2);
#endif
}

}  // namespace
