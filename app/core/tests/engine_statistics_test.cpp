#include <gtest/gtest.h>

#include <memory>

#include "core/engine/stations.h"
#include "core/engine/statistics.h"
#include "engine_fixtures.h"
#include "protodec/classifier.h"

namespace {

using namespace engine_testing;

struct Counted {
    std::unique_ptr<NetworkStatistics> stats = std::make_unique<NetworkStatistics>();
    core::StationRecord dst{};
    core::StationRecord src{};
};

Counted Count(const Bytes& frame, const PacketCheckInfo& info) {
    Counted c;
    core::CountPacket(*c.stats, frame.data(), static_cast<uint32_t>(frame.size()), info, &c.dst,
                      &c.src);
    return c;
}

PacketCheckInfo Classify(const Bytes& frame) {
    PacketCheckInfo info{};
    CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
    return info;
}

// An IEEE 802.2 frame with SAPs 06/06 and the given control byte carrying IPv4 and TCP.
Bytes LlcTcpFrame(uint8_t control) {
    Bytes ip = Ipv4Frame(2, 1, 6, 1024, 80, 74);
    Bytes f(ip.begin(), ip.begin() + 12);
    const uint16_t length = static_cast<uint16_t>(ip.size() - 14 + 3);
    f.push_back(static_cast<uint8_t>(length >> 8));
    f.push_back(static_cast<uint8_t>(length));
    f.insert(f.end(), {0x06, 0x06, control});
    f.insert(f.end(), ip.begin() + 14, ip.end());
    return f;
}

TEST(CountPacketTest, FramesOutsideTheSizeBinsAreCountedEverywhereElse) {
    for (uint32_t length : {59u, 1515u}) {
        Bytes frame = Ipv4Frame(2, 1, 17, 53, 53, length);
        Counted c = Count(frame, Classify(frame));
        const NetworkStatistics& s = *c.stats;
        EXPECT_EQ(s.size60 + s.size61To128 + s.size129To512 + s.size513To1024 + s.size1025To1513 +
                      s.size1514,
                  0u)
            << length;
        EXPECT_EQ(s.receivedFrames, 1u);
        EXPECT_EQ(s.receivedBytes, length);
        EXPECT_EQ(s.ethernetIIFrames, 1u);
        EXPECT_EQ(s.ipv4Frames, 1u);
        EXPECT_EQ(s.udpFrames, 1u);
        EXPECT_EQ(s.udpPorts[53], 1u);
        EXPECT_EQ(c.src.framesSent, 1u);
        EXPECT_EQ(c.dst.bytesReceived, length);
    }
}

TEST(CountPacketTest, SizeBinsHaveTheirEdges) {
    const struct {
        uint32_t length;
        uint64_t NetworkStatistics::*bin;
    } cases[] = {
        {60, &NetworkStatistics::size60},          {61, &NetworkStatistics::size61To128},
        {128, &NetworkStatistics::size61To128},    {129, &NetworkStatistics::size129To512},
        {1024, &NetworkStatistics::size513To1024}, {1513, &NetworkStatistics::size1025To1513},
        {1514, &NetworkStatistics::size1514},
    };
    for (const auto& c : cases) {
        Bytes frame = Ipv4Frame(2, 1, 17, 1, 2, c.length);
        Counted counted = Count(frame, Classify(frame));
        EXPECT_EQ((*counted.stats).*c.bin, 1u) << c.length;
    }
}

TEST(CountPacketTest, LlcCarryingTcpCountsThroughTheStackUnlessItsControlIsOdd) {
    Bytes frame = LlcTcpFrame(0x03);
    PacketCheckInfo info = Classify(frame);
    ASSERT_EQ(info.frameKind, FRAME_IEEE8022_LLC);
    Counted c = Count(frame, info);
    EXPECT_EQ(c.stats->ieee8022Frames, 1u);
    EXPECT_EQ(c.stats->networkFrames, 1u);
    EXPECT_EQ(c.stats->ipv4Frames, 1u);
    EXPECT_EQ(c.stats->tcpFrames, 1u);
    EXPECT_EQ(c.stats->tcpPorts[80], 1u);
    EXPECT_EQ(c.stats->tcpPorts[1024], 1u);

    Bytes odd = LlcTcpFrame(0x13);
    PacketCheckInfo oddInfo = Classify(odd);
    ASSERT_EQ(oddInfo.frameKind, FRAME_IEEE8022_LLC_CONTROL);
    Counted o = Count(odd, oddInfo);
    EXPECT_EQ(o.stats->ieee8022Frames, 1u);
    EXPECT_EQ(o.stats->networkFrames, 0u);
    EXPECT_EQ(o.stats->ipv4Frames + o.stats->otherNetworkFrames, 0u);
    EXPECT_EQ(o.stats->tcpFrames, 0u);
}

TEST(CountPacketTest, SamePortBothWaysCountsOnce) {
    Bytes frame = Ipv4Frame(2, 1, 6, 80, 80);
    Counted c = Count(frame, Classify(frame));
    EXPECT_EQ(c.stats->tcpPorts[80], 1u);
}

TEST(CountPacketTest, BroadcastAndMulticastGoToTheSender) {
    Bytes frame = Ipv4Frame(2, 1, 17, 1, 2);
    std::fill(frame.begin(), frame.begin() + 6, 0xFF);
    Counted b = Count(frame, Classify(frame));
    EXPECT_EQ(b.stats->broadcastFrames, 1u);
    EXPECT_EQ(b.stats->multicastFrames, 0u);
    EXPECT_EQ(b.src.broadcastsSent, 1u);

    frame[0] = 0x01;
    Counted m = Count(frame, Classify(frame));
    EXPECT_EQ(m.stats->broadcastFrames, 0u);
    EXPECT_EQ(m.stats->multicastFrames, 1u);
    EXPECT_EQ(m.src.multicastsSent, 1u);
}

TEST(CountPacketTest, IpxPacketTypesAndOtherProtocols) {
    const struct {
        uint8_t type;
        uint64_t NetworkStatistics::*counter;
    } cases[] = {
        {0, &NetworkStatistics::ipxPlainFrames}, {4, &NetworkStatistics::ipxPlainFrames},
        {5, &NetworkStatistics::spxFrames},      {17, &NetworkStatistics::ncpFrames},
        {1, &NetworkStatistics::ipxRipFrames},   {20, &NetworkStatistics::ipxBroadcastFrames},
        {9, &NetworkStatistics::otherIpxFrames},
    };
    Bytes frame(64, 0);
    for (const auto& c : cases) {
        PacketCheckInfo info{};
        info.frameKind = FRAME_ETHERNET_II;
        info.protocolCode = PROTO_IPX;
        info.upperProtocol = c.type;
        Counted counted = Count(frame, info);
        EXPECT_EQ((*counted.stats).*c.counter, 1u) << int(c.type);
        EXPECT_EQ(counted.stats->ipxFrames, 1u);
    }
    PacketCheckInfo fragment{};
    fragment.frameKind = FRAME_ETHERNET_II;
    fragment.protocolCode = PROTO_IP_FRAGMENT;
    EXPECT_EQ(Count(frame, fragment).stats->otherNetworkFrames, 1u);
}

TEST(CountPacketTest, AFrameWithoutStationsIsStillCounted) {
    auto stats = std::make_unique<NetworkStatistics>();
    Bytes frame = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5};
    PacketCheckInfo info = Classify(frame);
    core::CountPacket(*stats, frame.data(), 11, info, nullptr, nullptr);
    EXPECT_EQ(stats->receivedFrames, 1u);
    EXPECT_EQ(stats->broadcastFrames, 1u);
}

TEST(MeasureRatesTest, RatesPerSecondFromTheElapsedTime) {
    core::RateSnapshot before, after;
    after.receivedBytes = 12'500'000;
    after.receivedFrames = 500;
    core::RateStep step = core::MeasureRates(before, after, 1000);
    EXPECT_EQ(step.receivedBytesPerSec, 12'500'000u);
    EXPECT_EQ(step.receivedPacketsPerSec, 500u);
    EXPECT_EQ(core::MeasureRates(before, after, 2000).receivedPacketsPerSec, 250u);
    // Two steps in the same millisecond divide by one millisecond, not by a minute.
    EXPECT_EQ(core::MeasureRates(before, after, 0).receivedPacketsPerSec, 500'000u);
}

TEST(MeasureRatesTest, FallingAndUnkeptCountersGiveNoRate) {
    core::RateSnapshot before, after;
    before.capturedFrames = 1000;  // the capture buffer was cleared
    before.errors[0] = 50;         // the adapter was reopened and its counters restarted
    after.errors[0] = 2;
    before.errors[1] = after.errors[1] = NETWORK_COUNTER_NOT_KEPT;
    before.errors[2] = 10;
    after.errors[2] = 13;
    core::RateStep step = core::MeasureRates(before, after, 1000);
    EXPECT_EQ(step.capturedPacketsPerSec, 0u);
    EXPECT_EQ(step.errorsPerSec, 3u);

    // A counter the driver starts keeping brings no jump from 0xFFFFFFFF either way.
    before.errors[1] = NETWORK_COUNTER_NOT_KEPT;
    after.errors[1] = 7;
    EXPECT_EQ(core::MeasureRates(before, after, 1000).errorsPerSec, 3u);
}

TEST(MeasureRatesTest, SixtyFourBitCountersAcrossTheLowWord) {
    core::RateSnapshot before, after;
    before.receivedFrames = 0xFFFFFF00;
    after.receivedFrames = 0x100000100;
    EXPECT_EQ(core::MeasureRates(before, after, 1000).receivedPacketsPerSec, 0x200u);
}

TEST(StationListTest, OrderOfFirstSightAndLookUp) {
    core::StationList list;
    const uint8_t a[6] = {2, 0, 0, 0, 0, 1}, b[6] = {2, 0, 0, 0, 0, 2};
    int isNew = 0;
    core::StationRecord* first = list.FindOrAdd(a, isNew);
    EXPECT_EQ(isNew, 1);
    core::StationRecord* second = list.FindOrAdd(b, isNew);
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(list.FindOrAdd(a, isNew), first);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(list.Find(b), second);
    EXPECT_EQ(&list.at(0), first);
    EXPECT_EQ(list.FindById(list.IdAt(1)), second);
}

TEST(StationListTest, ManyStationsStayFindableAndIdsOutliveAClear) {
    core::StationList list;
    int isNew = 0;
    for (uint32_t i = 0; i < 100'000; ++i) {
        const uint8_t mac[6] = {0x00,
                                0x1B,
                                static_cast<uint8_t>(i >> 24),
                                static_cast<uint8_t>(i >> 16),
                                static_cast<uint8_t>(i >> 8),
                                static_cast<uint8_t>(i)};
        ASSERT_NE(list.FindOrAdd(mac, isNew), nullptr);
        ASSERT_EQ(isNew, 1);
    }
    ASSERT_EQ(list.size(), 100'000u);
    for (uint32_t i = 0; i < 100'000; i += 997) {
        const uint8_t mac[6] = {0x00,
                                0x1B,
                                0,
                                static_cast<uint8_t>(i >> 16),
                                static_cast<uint8_t>(i >> 8),
                                static_cast<uint8_t>(i)};
        ASSERT_EQ(list.Find(mac), &list.at(i));
    }
    const core::StationId old = list.IdAt(5);
    list.Clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.FindById(old), nullptr);
    const uint8_t mac[6] = {0x00, 0x1B, 0, 0, 0, 5};
    EXPECT_EQ(list.Find(mac), nullptr);
    list.FindOrAdd(mac, isNew);
    EXPECT_NE(list.IdAt(0), old);
    EXPECT_EQ(list.FindById(old), nullptr);
}

// Stations added a block at a time, each after the reserve has caught up, as a burst of new
// stations meets it on a machine that keeps up: every record block and every larger index comes
// made ahead; a burst that outruns it still adds every station.
TEST(StationListTest, NewStationsComeFromTheReserve) {
    core::StationList list;
    int isNew = 0;
    const auto add = [&](uint32_t i) {
        const uint8_t mac[6] = {0x02,
                                0x1C,
                                static_cast<uint8_t>(i >> 24),
                                static_cast<uint8_t>(i >> 16),
                                static_cast<uint8_t>(i >> 8),
                                static_cast<uint8_t>(i)};
        return list.FindOrAdd(mac, isNew);
    };
    constexpr uint32_t kBlock = core::CaptureReserve::kBlockRecords;
    constexpr uint32_t kPaced = 40 * kBlock;  // through six larger indexes
    for (uint32_t i = 0; i < kPaced; ++i) {
        if (i % kBlock == 0)
            list.ReserveForTest().WaitUntilReadyForTest();
        ASSERT_NE(add(i), nullptr);
        ASSERT_EQ(isNew, 1);
    }
    EXPECT_EQ(list.Reserve().MadeOnTheSpot(), 0u);

    for (uint32_t i = kPaced; i < kPaced + 20 * kBlock; ++i)
        ASSERT_NE(add(i), nullptr);
    ASSERT_EQ(list.size(), kPaced + 20 * kBlock);
    for (uint32_t i = 0; i < list.size(); i += 1009) {
        ASSERT_EQ(add(i), &list.at(i));
        EXPECT_EQ(isNew, 0);
    }
    list.Clear();
    list.ReserveForTest().WaitUntilReadyForTest();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_NE(add(7), nullptr);
}

}  // namespace
