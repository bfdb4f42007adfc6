#include "framebytes/reader.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const uint8_t kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};

TEST(FrameView, ReadsInBothByteOrdersAndFailsPastTheEnd) {
    tw::FrameView v(kBytes, sizeof kBytes);
    EXPECT_EQ(v.be16(0), 0x1234);
    EXPECT_EQ(v.le16(0), 0x3412);
    EXPECT_EQ(v.be32(1), 0x3456789Au);
    EXPECT_EQ(v.le32(0), 0x78563412u);
    EXPECT_EQ(v.u8(4), 0x9A);
    EXPECT_FALSE(v.u8(5));
    EXPECT_FALSE(v.be16(4));
    EXPECT_FALSE(v.be32(2));
    EXPECT_FALSE(v.be64(0));
}

TEST(FrameView, OffsetsNearTheLimitNeverWrap) {
    tw::FrameView v(kBytes, sizeof kBytes);
    const size_t huge = std::numeric_limits<size_t>::max();
    EXPECT_FALSE(v.has(huge, 2));
    EXPECT_FALSE(v.has(1, huge));
    EXPECT_EQ(v.available(3, huge), 2u);
    EXPECT_EQ(v.bytes(huge, 4).size(), 0u);
    EXPECT_EQ(v.sub(2, 100).size(), 3u);
    EXPECT_EQ(v.from(9).size(), 0u);
}

TEST(ByteReader, FailedReadKeepsThePosition) {
    tw::ByteReader r(kBytes, sizeof kBytes);
    EXPECT_EQ(r.be16(), 0x1234);
    EXPECT_EQ(r.position(), 2u);
    EXPECT_FALSE(r.be32());
    EXPECT_EQ(r.position(), 2u);
    EXPECT_EQ(r.take(10).size(), 3u);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.skip(1));
    EXPECT_FALSE(r.seek(6));
}

TEST(FrameView, NullDataIsEmpty) {
    tw::FrameView v(nullptr, 10);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_FALSE(v.u8(0));
}

}  // namespace
