#include <gtest/gtest.h>

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstring>
#include <vector>

#include "drivers_core/interface_adapter.h"
#include "drivers_core/interface_facts.h"
#include "drivers_core/link_counters.h"
#include "drivers_core/packet_ring.h"

namespace drivers {
namespace {

TEST(PacketRing, SizedFromRcvBufInWholePages) {
    struct Case {
        uint32_t units;
        size_t page;
        uint32_t blockSize;
        uint32_t blockCount;
        uint32_t retireMilliseconds;
        bool superFrames = false;
    };
    // Where only handed-over blocks are read, blocks times their retire time stay about 64 ms:
    // a slow stream's room. Where the open block is read, a block waits a second for its hand-over.
    const Case cases[] = {
        {0, 4096, 4096, 2, 32},
        {1, 4096, 4096, 2, 32},
        {8, 4096, 4096, 2, 32},
        {100, 4096, 4096, 25, 2},
        {255, 4096, 4096, 64, 1},
        {1, 65536, 65536, 2, 32},
        // From two super-frames of room on, a block holds a whole one.
        {256, 4096, 1u << 17, 2, 32},
        {1000, 4096, 1u << 17, 8, 8},
        {1000, 65536, 1u << 17, 8, 8},
        // Larger buffers get larger blocks, which waste less of themselves behind super-frames.
        {4096, 4096, 1u << 17, 32, 2},
        {8192, 4096, 1u << 18, 32, 2},
        {30000, 4096, 1u << 19, 59, 1},
        // A socket that hands super-frames over whole gets blocks that hold one at any size.
        {0, 4096, 1u << 17, 2, 32, true},
        {100, 4096, 1u << 17, 2, 32, true},
        {255, 65536, 1u << 17, 2, 32, true},
        {1000, 4096, 1u << 17, 8, 8, true},
        {8192, 4096, 1u << 18, 32, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " KB, page " + std::to_string(c.page) +
                     (c.superFrames ? ", super-frames" : ""));
        const RingGeometry ring = PlanRing(c.units, c.page, c.superFrames);
        EXPECT_EQ(ring.blockSize, c.blockSize);
        EXPECT_EQ(ring.blockCount, c.blockCount);
        EXPECT_EQ(ring.retireMilliseconds,
                  PacketRing::kReadsOpenBlocks ? 1000u : c.retireMilliseconds);
        EXPECT_EQ(ring.blockSize % ring.frameSize, 0u);
        EXPECT_GE(ring.bytes(), size_t{std::max(c.units, 1u)} * 1024);
    }
}

TEST(InterfaceFacts, LinkSpeedInUnitsOf100BitsPerSecond) {
    EXPECT_EQ(LinkSpeedUnits(10), 100000u);
    EXPECT_EQ(LinkSpeedUnits(10000), 100000000u);
    EXPECT_EQ(LinkSpeedUnits(400000), 4000000000u);
    EXPECT_EQ(LinkSpeedUnits(800000), 0xFFFFFFFEu);  // more than 32 bits can count
    for (uint32_t unknown : {0u, 0xFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(LinkSpeedUnits(unknown), kNotKept) << unknown;
}

TEST(InterfaceFacts, DescriptionFromWhatTheDriverReports) {
    EXPECT_EQ(InterfaceDescription("eth0", "e1000", "0000:00:03.0"), "eth0 (e1000, 0000:00:03.0)");
    EXPECT_EQ(InterfaceDescription("veth1", "veth", ""), "veth1 (veth)");
    EXPECT_EQ(InterfaceDescription("wan", "", "usb-1"), "wan (usb-1)");
    EXPECT_EQ(InterfaceDescription("x", "", ""), "x");
}

TEST(RingFrameCopy, PutsBackTheTagTheAdapterTookOffAndCuts) {
    std::vector<uint8_t> wire(60);
    for (size_t i = 0; i < wire.size(); ++i)
        wire[i] = static_cast<uint8_t>(i);
    RingFrame frame;
    frame.data = wire.data();
    frame.captured = static_cast<uint32_t>(wire.size());
    frame.hasVlan = true;
    frame.vlanTpid = 0x88A8;
    frame.vlanTci = 0x2064;

    std::vector<uint8_t> out(100, 0xEE);
    ASSERT_EQ(CopyRingFrame(frame, out.data(), out.size()), 64u);
    EXPECT_TRUE(std::equal(wire.begin(), wire.begin() + 12, out.begin()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 12, out.begin() + 16),
              (std::vector<uint8_t>{0x88, 0xA8, 0x20, 0x64}));
    EXPECT_TRUE(std::equal(wire.begin() + 12, wire.end(), out.begin() + 16));
    EXPECT_EQ(out[64], 0xEE);

    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(CopyRingFrame(frame, out.data(), 14), 14u);
    EXPECT_EQ(out[13], 0xA8);
    EXPECT_EQ(out[14], 0xEE);

    frame.hasVlan = false;
    EXPECT_EQ(CopyRingFrame(frame, out.data(), 20), 20u);
    EXPECT_EQ(out[12], 12);
}

std::vector<uint8_t> LinkMessage(const rtnl_link_stats64& stats, size_t statsBytes) {
    std::vector<uint8_t> message(NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg)));
    rtattr other{8, IFLA_MTU};
    const uint8_t mtu[4] = {0xDC, 0x05, 0, 0};
    message.insert(message.end(), reinterpret_cast<uint8_t*>(&other),
                   reinterpret_cast<uint8_t*>(&other) + sizeof(other));
    message.insert(message.end(), mtu, mtu + 4);
    rtattr attribute{static_cast<unsigned short>(4 + sizeof(stats)), IFLA_STATS64};
    message.insert(message.end(), reinterpret_cast<uint8_t*>(&attribute),
                   reinterpret_cast<uint8_t*>(&attribute) + sizeof(attribute));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&stats);
    message.insert(message.end(), bytes, bytes + statsBytes);
    nlmsghdr header{};
    header.nlmsg_len = static_cast<uint32_t>(message.size());
    header.nlmsg_type = RTM_NEWLINK;
    std::memcpy(message.data(), &header, sizeof(header));
    return message;
}

TEST(ShortFramePadding, OnlyLinksWithoutADevicePadToTheEthernetMinimum) {
    struct Case {
        bool physical;
        size_t length;
        size_t room;
        size_t delivered;
    };
    const Case cases[] = {
        {false, 42, 1518, 60}, {false, 59, 1518, 60},   {false, 14, 1518, 60},
        {false, 60, 1518, 60}, {false, 100, 1518, 100}, {false, 42, 50, 42},
        {true, 42, 1518, 42},  {true, 59, 1518, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.physical ? "card, " : "no device, ") + std::to_string(c.length) +
                     " bytes, room " + std::to_string(c.room));
        std::vector<uint8_t> buffer(c.room, 0xEE);
        std::fill_n(buffer.begin(), std::min(c.length, c.room), 0x11);
        ReceivedFrame frame;
        frame.length = frame.copied = std::min(c.length, c.room);
        PadShortFrame(c.physical, buffer.data(), c.room, &frame);
        EXPECT_EQ(frame.length, c.delivered);
        EXPECT_EQ(frame.copied, c.delivered);
        for (size_t i = std::min(c.length, c.room); i < c.delivered; ++i)
            ASSERT_EQ(buffer[i], 0) << "byte " << i;
    }
}

TEST(LinkCounters, ErrorCountersFromTheKernelsAnswer) {
    rtnl_link_stats64 stats{};
    stats.rx_crc_errors = 5;
    stats.rx_frame_errors = 6;
    stats.rx_over_errors = 1;
    stats.rx_fifo_errors = 2;
    stats.rx_missed_errors = 3;
    const auto message = LinkMessage(stats, sizeof(stats));
    const auto counters = ParseLinkCounters(message.data(), message.size());
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->crcErrors, 5u);
    EXPECT_EQ(counters->alignmentErrors, 6u);
    EXPECT_EQ(counters->overrunErrors, 6u);

    // An answer cut anywhere before the end of its counters holds none.
    for (size_t size = 0; size < message.size(); ++size)
        EXPECT_FALSE(ParseLinkCounters(message.data(), size)) << size;
    const auto cut = LinkMessage(stats, sizeof(stats) - 8);
    EXPECT_FALSE(ParseLinkCounters(cut.data(), cut.size()));
}

TEST(LinkCounters, AZeroLengthAttributeEndsTheWalk) {
    auto message = LinkMessage({}, sizeof(rtnl_link_stats64));
    const size_t first = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));
    message[first] = 0;
    message[first + 1] = 0;
    EXPECT_FALSE(ParseLinkCounters(message.data(), message.size()));
}

}  // namespace
}  // namespace drivers
