#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "offload_fixture.h"
#include "protodec/classifier.h"

// The host's own TCP through a VXLAN tunnel over a captured veth, with the kernel's segmentation
// offload on: the capture shows the tunnelled frames the peer receives, not the host's
// super-frames of the tunnel.
namespace {

using namespace offload_testing;
using drivers::UniqueFd;

constexpr char kHostUnderlay[] = "10.197.0.1";
constexpr char kPeerUnderlay[] = "10.197.0.2";
constexpr char kHostAddress[] = "10.196.0.1";
constexpr char kPeerAddress[] = "10.196.0.2";
constexpr char kTunnel[] = "twvx0";
constexpr uint16_t kVxlanPort = 4789;
constexpr uint16_t kPort = 5202;
constexpr size_t kTransfer = 4 * 1024 * 1024;
constexpr size_t kEth = 14;
constexpr size_t kOuterHeaders = kEth + 20 + 8 + 8;  // Ethernet, IPv4, UDP, VXLAN

// The VXLAN device of one namespace over its end of the pair, with its overlay address.
bool AddTunnel(const std::string& space, const std::string& over, const char* local,
               const char* remote, const char* address, bool udpChecksum) {
    return drivers_testing::RunProgram({"ip", "-n", space, "link", "add", kTunnel, "type", "vxlan",
                                        "id", "42", "local", local, "remote", remote, "dstport",
                                        std::to_string(kVxlanPort),
                                        udpChecksum ? "udpcsum" : "noudpcsum", "dev", over}) &&
           drivers_testing::RunProgram(
               {"ip", "-n", space, "addr", "add", std::string(address) + "/24", "dev", kTunnel}) &&
           drivers_testing::RunProgram({"ip", "-n", space, "link", "set", kTunnel, "up"});
}

bool ChecksumError(const uint8_t* frame, size_t size) {
    PacketCheckInfo info{};
    CheckPacket(frame, static_cast<int>(size), &info);
    return (info.checksumFlags & CHK_ERROR) != 0;
}

// The captured VXLAN frames of the test's connection.
struct TunnelledTransfer {
    size_t frames = 0;
    size_t fromHost = 0;
    size_t longest = 0;
    size_t checksumErrors = 0;  // of the outer or the inner frame
    size_t outerChecksums = 0;  // frames with an outer UDP checksum
    size_t wrongBytes = 0;      // stream bytes that differ from those sent
    StreamSpan stream;          // the stream's bytes once each, from its start

    void add(const Frame& frame) {
        const size_t inner = kOuterHeaders + kEth;
        if (frame.size() < inner + 20 + 20 || Be16(frame, 12) != 0x0800 || frame[kEth + 9] != 17 ||
            Be16(frame, kEth + 20 + 2) != kVxlanPort || Be16(frame, kOuterHeaders + 12) != 0x0800 ||
            frame[inner + 9] != 6)
            return;
        const size_t ihl = (frame[inner] & 0x0F) * 4u;
        const size_t tcp = inner + ihl;
        if (tcp + 20 > frame.size() || (Be16(frame, tcp) != kPort && Be16(frame, tcp + 2) != kPort))
            return;
        ++frames;
        longest = std::max(longest, frame.size());
        outerChecksums += Be16(frame, kEth + 20 + 6) != 0;
        if (ChecksumError(frame.data(), frame.size()) ||
            ChecksumError(frame.data() + kOuterHeaders, frame.size() - kOuterHeaders))
            ++checksumErrors;
        if (Be16(frame, tcp + 2) == kPort)
            addFromHost(frame, inner, tcp);
    }

    void addFromHost(const Frame& frame, size_t inner, size_t tcp) {
        ++fromHost;
        const size_t data = tcp + (frame[tcp + 12] >> 4) * 4u;
        const size_t end = std::min(frame.size(), inner + Be16(frame, inner + 2));
        const size_t bytes = data < end ? end - data : 0;
        const auto from = stream.add(Be32(frame, tcp + 4), (frame[tcp + 13] & 0x02) != 0, bytes);
        for (size_t i = 0; from && i < bytes; ++i)
            wrongBytes += frame[data + i] != StreamByte(*from + i);
    }
};

class TunnelOffloadVethTest : public OffloadVethFixture,
                              public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpPeer("vxlan", kHostUnderlay, kPeerUnderlay));
        if (IsSkipped())
            return;
        if (!AddTunnel(space_->name(), space_->first(), kHostUnderlay, kPeerUnderlay, kHostAddress,
                       GetParam()))
            GTEST_SKIP() << "this kernel makes no VXLAN device";
        ASSERT_TRUE(AddTunnel(peer_->name(), space_->second(), kPeerUnderlay, kHostUnderlay,
                              kPeerAddress, GetParam()));
        ASSERT_NO_FATAL_FAILURE(OpenCapture());
    }
};

TEST_P(TunnelOffloadVethTest, AHostTransferThroughVxlanIsCapturedAsTheFramesThePeerReceives) {
    const UniqueFd tap = PlainTap(space_->first());
    ASSERT_TRUE(tap);
    const SegmentsSince segments;

    TunnelledTransfer transfer;
    size_t received = 0;
    ASSERT_NO_FATAL_FAILURE(RunTransfer(
        kPeerAddress, kPort, kTransfer, [&](const Frame& frame) { transfer.add(frame); },
        received));

    ASSERT_EQ(received, kTransfer);
    EXPECT_GT(LongestFrameSeen(tap.get()), kLongestFrame)
        << "the host handed its tap no super-frame: segmentation offload is off on the veth";
    // A segment the kernel sends again is left out of OutSegs but is a frame of the wire too.
    const auto sent = segments.now();
    ASSERT_TRUE(sent);
    EXPECT_GE(transfer.fromHost, sent->sent);
    EXPECT_LE(transfer.fromHost, sent->sent + sent->resent);
    EXPECT_LE(transfer.longest, kLongestFrame);
    EXPECT_EQ(transfer.stream.delivered, kTransfer);
    EXPECT_EQ(transfer.wrongBytes, 0u);
    EXPECT_EQ(transfer.checksumErrors, 0u);
    if (GetParam())
        EXPECT_EQ(transfer.outerChecksums, transfer.frames);
    else
        EXPECT_EQ(transfer.outerChecksums, 0u);
    DriverLog log{};
    ASSERT_EQ(library_.m_pfnDriverGetLog(block_, &log), 1);
    EXPECT_EQ(log.longPackets, 0u);
    EXPECT_EQ(log.packetLoss, 0u);
}

INSTANTIATE_TEST_SUITE_P(OuterUdpChecksum, TunnelOffloadVethTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
