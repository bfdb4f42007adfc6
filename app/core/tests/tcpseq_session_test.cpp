#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tcpseq/ip_select.h"
#include "core/tcpseq/tcp_session.h"
#include "core/tcpseq/tcpseq_launch.h"
#include "tcpseq_fixtures.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace tcpseq_testing;

constexpr uint8_t SYN = 0x02, ACK = 0x10, FIN = 0x01, PSH = 0x08, RST = 0x04;
constexpr uint8_t C = 1, S = 2;  // client 10.0.0.1:1000, server 10.0.0.2:80

core::EndpointKey Key(uint8_t host, uint16_t port) {
    core::EndpointKey key{};
    key.address[0] = 10;
    key.address[3] = host;
    key.addressLength = 4;
    key.port = port;
    return key;
}

Segment FromClient(uint8_t flags, uint32_t seq, uint32_t ack, uint32_t data = 0) {
    return {C, S, 1000, 80, flags, seq, ack, data};
}
Segment FromServer(uint8_t flags, uint32_t seq, uint32_t ack, uint32_t data = 0) {
    return {S, C, 80, 1000, flags, seq, ack, data};
}

// Runs the script through one connection as the launch does; the statuses in order.
std::vector<uint32_t> RunScript(core::CTcpSession& session, const std::vector<Segment>& script) {
    std::vector<uint32_t> statuses;
    for (const Segment& s : script) {
        Bytes f = TcpFrame(s);
        statuses.push_back(session.ProcessSegment(Key(s.src, s.srcPort), Key(s.dst, s.dstPort),
                                                  f.data() + 34, 34, static_cast<int32_t>(s.data)));
    }
    return statuses;
}

const std::vector<Segment> kHandshake = {
    FromClient(SYN, 100, 0),
    FromServer(SYN | ACK, 500, 101),
    FromClient(ACK, 101, 501),
};

std::vector<Segment> With(std::vector<Segment> script, const std::vector<Segment>& more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

TEST(TcpSessionTest, SegmentScripts) {
    struct Case {
        const char* name;
        std::vector<Segment> script;
        std::vector<uint32_t> statuses;
        int stateA, stateB;
        int rememberedA, rememberedB;
    };
    const uint32_t N = core::TCPSEQ_NORMAL;
    const std::vector<Segment> fullSession =
        With(kHandshake, {
                             FromClient(PSH | ACK, 101, 501, 10),
                             FromServer(ACK, 501, 111),
                             FromServer(PSH | ACK, 501, 111, 5),
                             FromClient(ACK, 111, 506),
                             FromClient(FIN | ACK, 111, 506),
                             FromServer(ACK, 506, 112),
                             FromServer(FIN | ACK, 506, 112),
                             FromClient(ACK, 112, 507),
                         });
    const Case cases[] = {
        {"full session", fullSession, std::vector<uint32_t>(11, N), 0, 0, 0, 0},
        {"repeated SYN",
         {FromClient(SYN, 100, 0), FromClient(SYN, 100, 0)},
         {N, core::TCPSEQ_RETRY},
         1,
         2,
         1,
         0},
        {"SYN when established",
         With(kHandshake, {FromClient(SYN, 900, 0)}),
         {N, N, N, core::TCPSEQ_RESTART},
         1,
         2,
         1,
         0},
        {"SYN+ACK with a wrong ack",
         {FromClient(SYN, 100, 0), FromServer(SYN | ACK, 500, 77)},
         {N, core::TCPSEQ_ACK},
         1,
         3,
         1,
         1},
        {"ECN SYN", {FromClient(0xC2, 100, 0)}, {core::TCPSEQ_STAGE}, 0, 0, 0, 0},
        {"mid-stream start", {FromClient(PSH | ACK, 7000, 9000, 20)}, {N}, 5, 5, 0, 0},
        {"pure ack of unsent data",
         With(kHandshake, {FromServer(PSH | ACK, 501, 101, 5), FromClient(ACK, 101, 506),
                           FromClient(PSH | ACK, 101, 506, 4), FromServer(ACK, 506, 999)}),
         {N, N, N, N, N, N, core::TCPSEQ_ACK},
         5,
         5,
         3,
         2},
        {"reset",
         With(kHandshake, {FromServer(RST, 501, 0)}),
         {N, N, N, core::TCPSEQ_RESET},
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::CTcpSession session(Key(C, 1000), Key(S, 80), 0);
        EXPECT_EQ(RunScript(session, c.script), c.statuses);
        EXPECT_EQ(session.A.m_state, c.stateA);
        EXPECT_EQ(session.B.m_state, c.stateB);
        EXPECT_EQ(session.A.RememberedCount(), c.rememberedA);
        EXPECT_EQ(session.B.RememberedCount(), c.rememberedB);
    }
}

TEST(TcpSessionTest, AnEndpointKeepsItsNewestFifteenSegments) {
    core::CTcpEndpoint endpoint(Key(C, 1000));
    for (uint32_t i = 0; i < 20; ++i)
        endpoint.Remember({ACK, i, 0, 34, 1, 0});
    ASSERT_EQ(endpoint.RememberedCount(), core::TCPSEQ_MAX_REMEMBERED);
    EXPECT_EQ(endpoint.Remembered(0).seq, 5u);
    EXPECT_EQ(endpoint.Remembered(14).seq, 19u);
    EXPECT_EQ(endpoint.Acknowledge(ACK, 9), core::TCPSEQ_NORMAL);
    EXPECT_EQ(endpoint.Remembered(4).seq, 10u);
    EXPECT_EQ(endpoint.Acknowledge(ACK, 9), core::TCPSEQ_ACK);
    EXPECT_EQ(endpoint.Acknowledge(SYN, 9), core::TCPSEQ_SEQUENCE);
    EXPECT_TRUE(endpoint.IsDuplicate({ACK, 19, 0, 34, 1, 0}));
    EXPECT_FALSE(endpoint.IsDuplicate({ACK, 19, 0, 34, 1, 1}));
}

core::IpSelectRequest Choose(uint8_t ip1, uint8_t ip2) {
    core::IpSelectRequest request;
    const uint8_t a[4] = {10, 0, 0, ip1}, b[4] = {10, 0, 0, ip2};
    std::memcpy(request.ip4First, a, 4);
    std::memcpy(request.ip4Second, b, 4);
    return request;
}

TEST(TcpSeqLaunchTest, EntriesCarryDirectionColourAndTheSegmentsFacts) {
    Page page;
    page.Add(Bytes(60, 0));  // not TCP, still counted
    page.Add(TcpFrame(FromClient(SYN, 100, 0)), {0x60000000, 5});
    page.Add(TcpFrame(FromServer(SYN | ACK, 500, 77)));
    page.Add(TcpFrame({S, 3, 80, 1000, SYN, 1, 0}));  // another host pair
    auto handOver = core::RunTcpSequencer(page.packets, Choose(C, S));
    ASSERT_TRUE(handOver);
    ASSERT_EQ(handOver->entries.size(), 2u);
    const core::TcpSeqEntry& first = handOver->entries[0];
    EXPECT_EQ(first.packetNumber, 2u);
    EXPECT_EQ(first.direction, 1u);
    EXPECT_EQ(first.colour, core::TcpSeqColors[0]);
    EXPECT_EQ(first.srcPort, 1000u);
    EXPECT_EQ(first.dstPort, 80u);
    EXPECT_EQ(first.window, 0x1000u);
    EXPECT_EQ(first.flags, SYN);
    EXPECT_EQ(first.seq, 100u);
    EXPECT_EQ(first.segmentLength, 20u);
    EXPECT_EQ(first.timeHigh, 0x60000000u);
    EXPECT_EQ(first.timeLow, 5u);
    const core::TcpSeqEntry& second = handOver->entries[1];
    EXPECT_EQ(second.direction, 0u);
    EXPECT_EQ(second.status, core::TCPSEQ_ACK);
    EXPECT_EQ(second.colour, core::TCPSEQ_RED);
}

TEST(TcpSeqLaunchTest, EveryEighthConnectionTakesTheFirstColourAgain) {
    Page page;
    for (uint16_t port = 0; port < 8; ++port)
        page.Add(TcpFrame({C, S, static_cast<uint16_t>(2000 + port), 80, SYN, 1, 0}));
    auto handOver = core::RunTcpSequencer(page.packets, Choose(C, S));
    ASSERT_TRUE(handOver);
    ASSERT_EQ(handOver->entries.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(handOver->entries[i].colour, core::TcpSeqColors[i % 7]);
}

TEST(TcpSeqLaunchTest, ABadTcpChecksumIsListedBlackAndLeavesTheEndpointsAlone) {
    Bytes bad = TcpFrame(FromClient(SYN, 100, 0));
    bad[50] ^= 0xFF;
    Page page;
    page.Add(TcpFrame({C, S, 7, 7, SYN, 1, 0}));  // takes the first colour
    page.Add(bad);
    page.Add(TcpFrame(FromClient(SYN, 100, 0)));
    auto handOver = core::RunTcpSequencer(page.packets, Choose(C, S));
    ASSERT_TRUE(handOver);
    ASSERT_EQ(handOver->entries.size(), 3u);
    EXPECT_EQ(handOver->entries[1].status, core::TCPSEQ_CHECKSUM);
    EXPECT_EQ(handOver->entries[1].colour, 0u);
    EXPECT_EQ(handOver->entries[2].status, core::TCPSEQ_NORMAL);
    EXPECT_EQ(handOver->entries[2].colour, core::TcpSeqColors[1]);
}

// An IPv6 TCP frame with one 8-byte Hop-by-Hop header.
Bytes Ipv6HopByHopTcp() {
    Bytes f(14 + 40 + 8 + 20 + 6, 0);
    const uint8_t head[] = {2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x86, 0xDD, 0x60};
    std::memcpy(f.data(), head, sizeof head);
    f[20] = 0;  // Hop-by-Hop
    f[21] = 64;
    f[22 + 15] = 1;
    f[38 + 15] = 2;
    f[54] = 6;  // then TCP
    f[62 + 1] = 80;
    f[62 + 3] = 81;
    f[62 + 12] = 0x50;
    f[62 + 13] = SYN;
    core::CorrectFrame(f.data(), static_cast<uint32_t>(f.size()));
    return f;
}

TEST(TcpSeqLaunchTest, MendedSegments) {
    Bytes fragment = TcpFrame(FromClient(SYN, 100, 0));
    fragment[20] = 0x00;
    fragment[21] = 0x10;  // a later fragment
    Bytes cut = TcpFrame(FromClient(SYN, 100, 0));
    cut.resize(50);
    Bytes shortTotal = TcpFrame(FromClient(SYN, 100, 0));
    shortTotal[16] = 0;
    shortTotal[17] = 12;  // below the header's 20 bytes
    for (const Bytes& frame : {fragment, cut, shortTotal}) {
        Page page;
        page.Add(frame);
        auto handOver = core::RunTcpSequencer(page.packets, Choose(C, S));
        ASSERT_TRUE(handOver);
        EXPECT_TRUE(handOver->entries.empty());
    }

    Page page;
    page.Add(Ipv6HopByHopTcp());
    core::IpSelectRequest request;
    request.version = 6;
    request.ip6First[15] = 1;
    request.ip6Second[15] = 2;
    auto handOver = core::RunTcpSequencer(page.packets, request);
    ASSERT_TRUE(handOver);
    ASSERT_EQ(handOver->entries.size(), 1u);
    EXPECT_EQ(handOver->entries[0].status, core::TCPSEQ_NORMAL);
    EXPECT_EQ(handOver->entries[0].flags, SYN);
    EXPECT_EQ(handOver->entries[0].segmentLength, 26u);
    EXPECT_EQ(handOver->entries[0].dstPort, 81u);
}

TEST(TcpSeqLaunchTest, AddressCollectionAndSelectionWarnings) {
    win_testing::ScriptedPresenter presenter;
    EXPECT_FALSE(core::CollectTcpSeqAddresses({}));
    EXPECT_TRUE(presenter.shown().empty());

    Bytes badHeader = TcpFrame(FromClient(SYN, 100, 0));
    badHeader[24] ^= 0xFF;
    Page bad;
    bad.Add(badHeader);
    bad.Add(Bytes(60, 0));
    EXPECT_FALSE(core::CollectTcpSeqAddresses(bad.packets));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "TCP packets not found.");

    presenter.clear();
    Page good;
    good.Add(TcpFrame(FromClient(SYN, 100, 0)));
    good.Add(TcpFrame(FromServer(SYN | ACK, 1, 101)));
    good.Add(TcpFrame({3, S, 5, 80, SYN, 1, 0}));
    auto request = core::CollectTcpSeqAddresses(good.packets);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->ip4Count, 3u);
    EXPECT_EQ(request->ip4.ItemAt(0)[3], C);
    EXPECT_EQ(request->ip4.ItemAt(1)[3], S);
    EXPECT_EQ(request->ip4.ItemAt(2)[3], 3);
    EXPECT_EQ(request->ip6Count, 0u);

    *request = Choose(C, C);
    EXPECT_EQ(core::CheckIpSelection(*request), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "Cannot set the same IP address.");
    EXPECT_EQ(core::CheckIpSelection(Choose(C, S)), 1);
}

TEST(IpSelectTest, PagesListsAndTypedAddresses) {
    win_testing::ScriptedPresenter presenter;
    core::IpSelectRequest request;
    const uint8_t a[4] = {10, 0, 0, 1}, b[4] = {192, 168, 1, 20};
    request.ip4.AddUnique(a);
    request.ip4.AddUnique(b);
    request.ip4Count = 2;
    uint8_t v6[16] = {0x20, 0x01, 0x0D, 0xB8};
    request.ip6.AddUnique(v6);
    request.ip6Count = 1;
    EXPECT_EQ(core::IpSelectPageVersions(request), std::vector<int>{4});
    EXPECT_EQ(core::IpSelectTexts(request, 4),
              (std::vector<std::string>{"10.0.0.1", "192.168.1.20"}));

    struct Case {
        int version;
        const char *ip1, *ip2;
        int result;
    } cases[] = {
        {4, "10.0.0.9", "10.0.0.1", 1}, {4, "10.0.0", "10.0.0.1", 0},
        {4, "10.0.0.1", "host", 0},     {4, "10.0.0.256", "10.0.0.1", 0},
        {6, "2001:DB8::1", "::2", 1},   {6, "2001:DB8::1", "12345::", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip1) + " " + c.ip2);
        presenter.clear();
        core::IpSelectRequest page;
        EXPECT_EQ(core::ReadIpSelectPage(page, c.version, c.ip1, c.ip2), c.result);
        EXPECT_EQ(presenter.shown().size(), c.result ? 0u : 1u);
        if (c.result && c.version == 4) {
            EXPECT_EQ(page.ip4First[3], 9);
        }
        if (c.result && c.version == 6) {
            EXPECT_EQ(page.ip6First[1], 0x01);
            EXPECT_EQ(page.ip6Second[15], 2);
        }
    }
}

}  // namespace
