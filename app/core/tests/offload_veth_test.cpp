#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "offload_fixture.h"
#include "protodec/classifier.h"

// The host's own TCP transfer over a captured veth, with the kernel's segmentation offload on:
// the capture shows the frames the peer receives, not the host's super-frames.
namespace {

using namespace offload_testing;
using drivers::UniqueFd;

constexpr char kHostAddress[] = "10.199.0.1";
constexpr char kPeerAddress[] = "10.199.0.2";
constexpr uint16_t kPort = 5201;
constexpr size_t kTransfer = 4 * 1024 * 1024;

// The captured frames of the test's connection.
struct Transfer {
    size_t frames = 0;
    size_t fromHost = 0;
    size_t payload = 0;  // TCP payload from the host to the peer, retransmissions included
    size_t longest = 0;
    size_t checksumErrors = 0;
    size_t unchecked = 0;  // frames the classifier did not take for TCP over IPv4
    size_t cut = 0;        // frames captured shorter than their IPv4 total length
    StreamSpan stream;     // its bytes once each

    void add(const Frame& frame) {
        if (frame.size() < 14 + 20 + 20 || Be16(frame, 12) != 0x0800 || frame[14 + 9] != 6)
            return;
        const size_t ihl = (frame[14] & 0x0F) * 4u;
        const size_t tcp = 14 + ihl;
        if (tcp + 20 > frame.size() || (Be16(frame, tcp) != kPort && Be16(frame, tcp + 2) != kPort))
            return;
        ++frames;
        longest = std::max(longest, frame.size());
        if (frame.size() < 14 + size_t{Be16(frame, 16)})
            ++cut;
        PacketCheckInfo info{};
        CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
        if (info.protocolCode != PROTO_IP || info.upperProtocol != 6 || info.transportOffset == 0)
            ++unchecked;
        if (info.checksumFlags & CHK_ERROR)
            ++checksumErrors;
        if (Be16(frame, tcp + 2) == kPort)
            addFromHost(frame, ihl, tcp);
    }

    void addFromHost(const Frame& frame, size_t ihl, size_t tcp) {
        ++fromHost;
        const size_t bytes = Be16(frame, 16) - ihl - (frame[tcp + 12] >> 4) * 4u;
        payload += bytes;
        stream.add(Be32(frame, tcp + 4), (frame[tcp + 13] & 0x02) != 0, bytes);  // SYN
    }
};

class OffloadVethTest : public OffloadVethFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpPeer("gso", kHostAddress, kPeerAddress));
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(OpenCapture());
    }

    void RunTransfer(size_t bytes, Transfer& transfer, size_t& received) {
        OffloadVethFixture::RunTransfer(
            kPeerAddress, kPort, bytes, [&](const Frame& frame) { transfer.add(frame); }, received);
    }

    void TransferAndCompare(bool expectResent);
};

// The host sends kTransfer bytes to the peer while the test reads the capture; every frame the
// host's TCP sent is captured once, split to the wire's size.
void OffloadVethTest::TransferAndCompare(bool expectResent) {
    const UniqueFd tap = PlainTap(space_->first());
    ASSERT_TRUE(tap);
    const SegmentsSince segments;

    Transfer transfer;
    size_t received = 0;
    ASSERT_NO_FATAL_FAILURE(RunTransfer(kTransfer, transfer, received));

    ASSERT_EQ(received, kTransfer);
    EXPECT_GT(LongestFrameSeen(tap.get()), kLongestFrame)
        << "the host handed its tap no super-frame: segmentation offload is off on the veth";
    // One captured frame for every segment the host's TCP sent. The kernel counts a segment
    // sent again in RetransSegs only, never in OutSegs; a loaded machine resends now and then.
    const auto sent = segments.now();
    ASSERT_TRUE(sent);
    EXPECT_EQ(transfer.fromHost, sent->sent + sent->resent)
        << "OutSegs +" << sent->sent << ", RetransSegs +" << sent->resent;
    EXPECT_LE(transfer.longest, kLongestFrame);
    EXPECT_EQ(transfer.stream.delivered, kTransfer);
    if (sent->resent == 0) {
        EXPECT_EQ(transfer.payload, kTransfer);
    }
    EXPECT_EQ(transfer.checksumErrors, 0u);
    EXPECT_EQ(transfer.unchecked, 0u);
    DriverLog log{};
    ASSERT_EQ(library_.m_pfnDriverGetLog(block_, &log), 1);
    EXPECT_EQ(log.longPackets, 0u);
    EXPECT_EQ(log.packetLoss, 0u);
    if (expectResent) {
        EXPECT_GT(sent->resent, 0u) << "nothing was sent again";
    }
}

TEST_F(OffloadVethTest, AHostTransferIsCapturedAsTheFramesThePeerReceives) {
    TransferAndCompare(false);
}

TEST_F(OffloadVethTest, ASegmentSentAgainIsCapturedAgain) {
    // Every 20th segment (or super-frame) to the peer is lost past the capture, so the host's
    // TCP sends it again.
    if (!drivers_testing::RunProgram({"ip",
                                      "netns",
                                      "exec",
                                      peer_->name(),
                                      "iptables-legacy",
                                      "-A",
                                      "INPUT",
                                      "-p",
                                      "tcp",
                                      "--dport",
                                      std::to_string(kPort),
                                      "-m",
                                      "statistic",
                                      "--mode",
                                      "nth",
                                      "--every",
                                      "20",
                                      "--packet",
                                      "7",
                                      "-j",
                                      "DROP"}))
        GTEST_SKIP() << "needs iptables-legacy and the kernel's statistic match";
    TransferAndCompare(true);
}

// Below 256 KB of RcvBuf a ring of small blocks would cut each super-frame to its first
// pieces' headers.
TEST_F(OffloadVethTest, WithASmallReceiveBufferSuperFramesStillArriveWhole) {
    ASSERT_NO_FATAL_FAILURE(Reopen(100));
    Transfer transfer;
    size_t received = 0;
    ASSERT_NO_FATAL_FAILURE(RunTransfer(2 * 1024 * 1024, transfer, received));
    ASSERT_EQ(received, 2u * 1024 * 1024);
    EXPECT_GT(transfer.fromHost, 0u);
    EXPECT_EQ(transfer.cut, 0u) << "of " << transfer.frames << " frames";
    EXPECT_LE(transfer.longest, kLongestFrame);
}

}  // namespace
