#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aliasdb/alias_store.h"
#include "display_lines.h"
#include "frames.h"
#include "ipx_test_support.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace ipx_test;

Line pppoe(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, 77, level, first, last, 6, 9};
}
Line pppoeHeading(const std::string& text, int32_t first, int32_t last) {
    return {text, 14, 1, first, last, 6, 9};
}
Line ppp(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, 76, level, first, last, 5, 9};
}
Line pppHeading(const std::string& text, int32_t first, int32_t last) {
    return {text, 13, 1, first, last, 5, 9};
}

constexpr int32_t kPppoe = 14, kPpp = 22;  // PPPoE header, and the PPP packet of a session

// A PPP control packet: code, identifier, length over the whole packet, then its data.
Bytes control(uint8_t code, uint8_t identifier, const Bytes& data, int length = -1) {
    const auto n = static_cast<uint16_t>(length >= 0 ? length : 4 + data.size());
    return Bytes{code, identifier} + be16(n) + data;
}
Bytes session(uint16_t protocol, const Bytes& packet) {
    return frames::padded(frames::ethernet(0x8864, frames::pppoeSession(protocol, packet)));
}

class PppDecodersTest : public ::testing::Test {
  protected:
    void TearDown() override { tw::alias::Aliases().ips.reset(); }
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(PppDecodersTest, PadiWithAnEmptyServiceNameTag) {
    const auto got =
        Analyze(frames::padded(frames::ethernet(0x8863, frames::pppoeDiscovery(0x09))));
    const auto lines = From(got.lines, "--- PPPoE");
    const int32_t p = kPppoe;
    const std::vector<Line> want = {
        {Banner("PPPoE Discovery Header (PADI)"), 14, 0, p, p + 9, 6, 9},
        pppoe("[Ver] 1", p, p),
        pppoe("[Type] 1", p, p),
        pppoe("[Code] 0x09 (PADI)", p + 1, p + 1),
        pppoe("[Session ID] 0x0000", p + 2, p + 3),
        pppoe("[Length] 4(0x0004) byte(s)", p + 4, p + 5),
        pppoeHeading("--- Tag 1 -------------------------------", p + 6, p + 9),
        pppoe("[Type] 0x0101 (Service-Name)", p + 6, p + 7),
        pppoe("[Length] 0 byte(s)", p + 8, p + 9),
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
}

TEST_F(PppDecodersTest, TagValuesAndTheTagWalksEnd) {
    const Bytes tags = be16(0x0102) + be16(3) + Bytes{'A', 'C', '1'} + be16(0x0000) + be16(0) +
                       be16(0x0999) + be16(1) + Bytes{7} + be16(0x0103) + be16(40) + filler(4);
    const Bytes pado = Bytes{0x11, 0x07, 0, 0} + be16(static_cast<uint16_t>(tags.size())) + tags;
    const auto lines = After(Analyze(frames::ethernet(0x8863, pado)).lines, "[Length] 24(");
    const int32_t t = kPppoe + 6;
    const std::vector<Line> want = {
        pppoeHeading("--- Tag 1 -------------------------------", t, t + 6),
        pppoe("[Type] 0x0102 (AC-Name)", t, t + 1), pppoe("[Length] 3 byte(s)", t + 2, t + 3),
        pppoeHeading("[Tag] 3 byte(s)", t + 4, t + 6),
        pppoe(HexLine(0, {'A', 'C', '1'}), t + 4, t + 6, 2),
        // End-Of-List does not end the walk.
        pppoeHeading("--- Tag 2 -------------------------------", t + 7, t + 10),
        pppoe("[Type] 0x0000 (End-Of-List)", t + 7, t + 8),
        pppoe("[Length] 0 byte(s)", t + 9, t + 10),
        pppoeHeading("--- Tag 3 -------------------------------", t + 11, t + 15),
        pppoe("[Type] 0x0999 (Unknown)", t + 11, t + 12),
        pppoe("[Length] 1 byte(s)", t + 13, t + 14),
        pppoeHeading("[Tag] 1 byte(s)", t + 15, t + 15), pppoe(HexLine(0, {7}), t + 15, t + 15, 2),
        // Tag 4 claims 40 bytes where 4 remain: the walk stops.
    };
    EXPECT_EQ(lines, want);

    // The length field bounds the walk: a length of 4 leaves only the first tag's header.
    Bytes cut = pado;
    frames::put16(cut, 4, 4);
    const auto bounded = After(Analyze(frames::ethernet(0x8863, cut)).lines, "[Length] 4(");
    EXPECT_TRUE(bounded.empty());
    frames::put16(cut, 4, 7);
    EXPECT_EQ(After(Analyze(frames::ethernet(0x8863, cut)).lines, "[Length] 7(").size(), 5u);
}

TEST_F(PppDecodersTest, SessionStageHandsThePayloadOnByProtocol) {
    const auto ip = Analyze(
        session(0x0021, frames::ipv4({.protocol = frames::kUdp}, frames::udp(7, 9, filler(4)))));
    const auto lines = From(ip.lines, "--- PPP Session Header");
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], (Line{Banner("PPP Session Header"), 14, 0, kPppoe, kPppoe + 7, 6, 9}));
    EXPECT_EQ(lines[3].text, "[Code] 0x00 (Session Stage)");
    EXPECT_EQ(lines[5].text, "[Length] 34(0x0022) byte(s)");
    EXPECT_EQ(lines[6], pppoe("[PPP Protocol] 0x0021 (IP)", kPppoe + 6, kPppoe + 7));
    EXPECT_EQ(NextHeaderStart(lines, 7), kPpp);

    const auto other = After(Analyze(session(0x8057, filler(10))).lines, "[Length] 12(");
    ASSERT_GE(other.size(), 3u);
    EXPECT_EQ(other[0].text, "[PPP Protocol] 0x8057 ");
    EXPECT_EQ(other[2].text, DumpBanner(60 - kPpp));
    EXPECT_EQ(other[2].first, kPpp);
}

TEST_F(PppDecodersTest, ShortPppoeFramesAreDumped) {
    const auto discovery =
        After(Analyze(frames::ethernet(0x8863, frames::head(frames::pppoeDiscovery(9), 5))).lines,
              "[Protocol Type]");
    ASSERT_EQ(discovery.size(), 3u);
    EXPECT_EQ(discovery[1].text, DumpBanner(5));
    const auto stage = After(
        Analyze(frames::ethernet(0x8864, frames::head(frames::pppoeSession(0x21, {}), 7))).lines,
        "[Protocol Type]");
    ASSERT_EQ(stage.size(), 3u);
    EXPECT_EQ(stage[1].text, DumpBanner(7));
    // A discovery frame of code 0 needs its protocol number.
    const Bytes zero = Bytes{0x11, 0, 0, 1} + be16(0) + Bytes{0xC0};
    const auto lines = From(Analyze(frames::ethernet(0x8863, zero)).lines, "--- PPPoE");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, Banner("PPPoE Discovery Header (Session Stage)"));
}

TEST_F(PppDecodersTest, LcpConfigureRequestWithMruAndMsChapV2) {
    const Bytes options = Bytes{1, 4} + be16(1492) + Bytes{3, 5} + be16(0xC223) + Bytes{0x81} +
                          Bytes{5, 6, 0x12, 0x34, 0x56, 0x78};
    const auto got = Analyze(session(0xC021, control(1, 1, options)));
    const auto lines = From(got.lines, "--- LCP");
    const int32_t l = kPpp, o = kPpp + 4;
    const std::vector<Line> want = {
        {Banner("LCP Header (Configuration Request)"), 13, 0, l, l + 19 + 5, 5, 9},
        ppp("[Code] 1 (Configuration Request)", l, l),
        ppp("[Identifier] 0x01", l + 1, l + 1),
        ppp("[Length] 19 (0x0013) byte(s)", l + 2, l + 3),
        pppHeading("--- Option 1 ----------------------------", o, o + 3),
        ppp("[Type] 1 (Maximum Receive Unit)", o, o),
        ppp("[Length] 4 byte(s)", o + 1, o + 1),
        ppp("[Maximum Receive Unit] 1492(0x05D4) byte(s)", o + 2, o + 3),
        pppHeading("--- Option 2 ----------------------------", o + 4, o + 8),
        ppp("[Type] 3 (Authentication Protocol)", o + 4, o + 4),
        ppp("[Length] 5 byte(s)", o + 5, o + 5),
        ppp("[Authentication Protocol] 0xC223 (CHAP)", o + 6, o + 7),
        ppp("[Algorithm] 129 (MS-CHAPv2)", o + 8, o + 8),
        pppHeading("--- Option 3 ----------------------------", o + 9, o + 14),
        ppp("[Type] 5 (Magic Number)", o + 9, o + 9),
        ppp("[Length] 6 byte(s)", o + 10, o + 10),
        ppp("[Magic Number] 12,34,56,78", o + 11, o + 14),
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
}

TEST_F(PppDecodersTest, LcpOptionWalkStopsAndValuesStayInsideTheirOption) {
    const auto afterHeader = [](const Bytes& options, uint16_t length = 0) {
        const Bytes packet =
            control(2, 9, options + Bytes(16, 0), length ? length : 4 + options.size());
        return After(Analyze(session(0xC021, packet)).lines,
                     "[Length] " + std::to_string(length ? length : 4 + options.size()) + " (");
    };
    // CHAP of length 4: no algorithm line.
    const auto chap = afterHeader(Bytes{3, 4} + be16(0xC223));
    ASSERT_EQ(chap.size(), 4u);
    EXPECT_EQ(chap[3].text, "[Authentication Protocol] 0xC223 (CHAP)");
    // A length of 0 ends the walk; so does one past the packet.
    EXPECT_TRUE(afterHeader(Bytes{1, 0, 5, 6}).empty());
    EXPECT_EQ(afterHeader(Bytes{5, 6, 1, 2, 3, 4, 1, 9, 0, 0}).size(), 4u);
    // An option too short for its value shows no value line.
    const auto mru = afterHeader(Bytes{1, 3, 5, 7, 2});
    ASSERT_EQ(mru.size(), 6u);
    EXPECT_EQ(mru[2].text, "[Length] 3 byte(s)");
    EXPECT_EQ(mru[3].text, "--- Option 2 ----------------------------");
    EXPECT_EQ(afterHeader(Bytes{2, 6, 0, 0, 0, 0x0A})[3].text,
              "[Async Control Character Map] 0x000A");
    EXPECT_EQ(afterHeader(Bytes{3, 4, 0xC0, 0x27})[3].text,
              "[Authentication Protocol] 0xC027 (SPAP)");
    EXPECT_EQ(afterHeader(Bytes{18, 2})[1].text,
              "[Type] 18 (ultilink Short Sequence Number Header)");
    EXPECT_EQ(afterHeader(Bytes{6, 2})[1].text, "[Type] 6 (Unknown)");
}

TEST_F(PppDecodersTest, LcpCodesWithData) {
    const auto afterLength = [](uint8_t code, const Bytes& data) {
        return After(
            Analyze(session(0xC021, control(code, 1, data + Bytes(16, 0), 4 + data.size()))).lines,
            "[Length] " + std::to_string(4 + data.size()) + " (");
    };
    const auto reject = afterLength(8, be16(0x8021) + Bytes{1, 2, 3});
    ASSERT_EQ(reject.size(), 3u);
    EXPECT_EQ(reject[0], ppp("[Protocol] 0x8021 (IPCP)", kPpp + 4, kPpp + 5));
    EXPECT_EQ(reject[1], (Line{DumpBanner(3), 13, 1, kPpp + 6, kPpp + 8, 5, 9}));
    EXPECT_EQ(reject[2], ppp(HexLine(0, {1, 2, 3}), kPpp + 6, kPpp + 8, 2));

    const auto echo = afterLength(9, Bytes{0xDE, 0xAD, 0xBE, 0xEF, 'h', 'i'});
    ASSERT_EQ(echo.size(), 3u);
    EXPECT_EQ(echo[0].text, "[Magic Number] DE,AD,BE,EF");
    EXPECT_EQ(echo[1].text, DumpBanner(2));

    const auto message = afterLength(12, Bytes{0, 0, 0, 1} + text("hello"));
    ASSERT_EQ(message.size(), 2u);
    EXPECT_EQ(message[1], ppp("[Message] hello", kPpp + 8, kPpp + 12));
    EXPECT_TRUE(afterLength(10, Bytes{1, 2, 3}).empty());

    // Termination: every byte present after the header.
    const auto term =
        After(Analyze(session(0xC021, control(5, 1, Bytes(14, 0xAB)))).lines, "[Length] 18 (");
    ASSERT_GE(term.size(), 1u);
    EXPECT_EQ(term[0].text, DumpBanner(60 - kPpp - 4));
    // Below 16 bytes, nothing at all.
    const auto tiny = After(
        Analyze(frames::ethernet(0x8864, frames::pppoeSession(0xC021, control(9, 1, Bytes(8, 0)))))
            .lines,
        "[PPP Protocol]");
    EXPECT_TRUE(tiny.empty());
}

TEST_F(PppDecodersTest, IpcpOptions) {
    tw::alias::Aliases().ips.add({"10.0.0.1", "Gateway"});
    const Bytes options = Bytes{2, 8} + be16(0x002D) + be16(4) + be16(1) +
                          Bytes{1, 10, 10, 0, 0, 1, 10, 0, 0, 2} + Bytes{3, 6, 192, 168, 1, 1} +
                          Bytes{129, 6, 8, 8, 8, 8};
    const auto lines = From(Analyze(session(0x8021, control(1, 3, options))).lines, "--- IPCP");
    const int32_t l = kPpp, o = kPpp + 4;
    const std::vector<Line> want = {
        {Banner("IPCP Header (Configuration Request)"), 13, 0, l, l + 33, 5, 9},
        ppp("[Code] 1 (Configuration Request)", l, l),
        ppp("[Identifier] 0x03", l + 1, l + 1),
        ppp("[Length] 34 (0x0022) byte(s)", l + 2, l + 3),
        pppHeading("--- Option 1 ----------------------------", o, o + 7),
        ppp("[Type] 2 (IP Compression Protocol)", o, o),
        ppp("[Length] 8 byte(s)", o + 1, o + 1),
        ppp("[IP Compression Protocol] 0x002D (Van Jacobson Compression)", o + 2, o + 3),
        ppp("[Max Slot ID] 4 (MAX)", o + 4, o + 5),
        ppp("[Compressed Slot ID] 1 (COMPRESSED_TCP)", o + 6, o + 7),
        pppHeading("--- Option 2 ----------------------------", o + 8, o + 17),
        ppp("[Type] 1 (IP Addresses)", o + 8, o + 8),
        ppp("[Length] 10 byte(s)", o + 9, o + 9),
        ppp("[Source Address] 10.0.0.1 (Gateway)", o + 10, o + 13),
        ppp("[Destination Address] 10.0.0.2 ", o + 14, o + 17),
        pppHeading("--- Option 3 ----------------------------", o + 18, o + 23),
        ppp("[Type] 3 (IP Address)", o + 18, o + 18),
        ppp("[Length] 6 byte(s)", o + 19, o + 19),
        ppp("[IP Address] 192.168.1.1", o + 20, o + 23),
        pppHeading("--- Option 4 ----------------------------", o + 24, o + 29),
        ppp("[Type] 129 (\xCC\xDF\xD7\xB2\xCF\xD8"
            "DNS\xB1\xC4\xDE\xDA\xBD)",
            o + 24, o + 24),
        ppp("[Length] 6 byte(s)", o + 25, o + 25),
        ppp("[IP Address] 8.8.8.8", o + 26, o + 29),
    };
    // The padding behind the packet is read as options too: a zero type of length 0 ends it.
    EXPECT_EQ(lines, want);

    const auto slots =
        From(Analyze(session(0x8021, control(2, 3, Bytes{2, 8} + be16(0x0037) + be16(5) + be16(0))))
                 .lines,
             "--- Option 1");
    EXPECT_EQ(slots[3].text, "[IP Compression Protocol] 0x0037 (Unknown)");
    EXPECT_EQ(slots[4].text, "[Max Slot ID] 5 ");
    EXPECT_EQ(slots[5].text, "[Compressed Slot ID] 0 (UNCOMPRESSED_TCP)");
}

TEST_F(PppDecodersTest, PapAuthenticateRequestShowsTwoDataBlocks) {
    const Bytes request = Bytes{4} + text("user") + Bytes{6} + text("secret");
    const auto lines = From(Analyze(session(0xC023, control(1, 7, request))).lines, "--- PAP");
    const int32_t l = kPpp;
    const std::vector<Line> want = {
        {Banner("PAP Header (Authenticate Request)"), 13, 0, l, l + 15, 5, 9},
        ppp("[Code] 1 (Authenticate Request)", l, l),
        ppp("[Identifier] 0x07", l + 1, l + 1),
        ppp("[Length] 16 (0x0010) byte(s)", l + 2, l + 3),
        ppp("[Identifier] 4 byte(s)", l + 4, l + 4),
        {DumpBanner(4), 13, 1, l + 5, l + 8, 5, 9},
        ppp(HexLine(0, text("user")), l + 5, l + 8, 2),
        {DumpBanner(6), 13, 1, l + 10, l + 15, 5, 9},
        ppp(HexLine(0, text("secret")), l + 10, l + 15, 2),
    };
    EXPECT_EQ(lines, want);

    // Lengths past the packet are cut to it.
    const Bytes cut = Bytes{4} + text("user") + Bytes{60} + text("pw");
    const auto bounded = From(Analyze(session(0xC023, control(1, 7, cut))).lines, "--- PAP");
    ASSERT_EQ(bounded.size(), 9u);
    EXPECT_EQ(bounded[7].text, DumpBanner(2));

    const auto ack =
        From(Analyze(session(0xC023, control(2, 7, Bytes{2} + text("OK")))).lines, "--- PAP");
    ASSERT_EQ(ack.size(), 7u);
    EXPECT_EQ(ack[4], ppp("[Length] 2 byte(s)", l + 4, l + 4));
    EXPECT_EQ(ack[5].text, DumpBanner(2));
}

TEST_F(PppDecodersTest, ChapChallengeAndSuccess) {
    const Bytes challenge = Bytes{4, 1, 2, 3, 4} + text("server");
    const auto lines = From(Analyze(session(0xC223, control(1, 2, challenge))).lines, "--- CHAP");
    const int32_t l = kPpp;
    const std::vector<Line> want = {
        {Banner("CHAP Header (Challenge)"), 13, 0, l, l + 14, 5, 9},
        ppp("[Code] 1 (Challenge)", l, l),
        ppp("[Identifier] 0x02", l + 1, l + 1),
        ppp("[Length] 15 (0x000F) byte(s)", l + 2, l + 3),
        ppp("[Value Size] 4 byte(s)", l + 4, l + 4),
        {DumpBanner(4), 13, 1, l + 5, l + 8, 5, 9},
        ppp(HexLine(0, {1, 2, 3, 4}), l + 5, l + 8, 2),
        ppp("[Name] server", l + 9, l + 14),
    };
    EXPECT_EQ(lines, want);

    const auto success =
        From(Analyze(session(0xC223, control(3, 2, text("Welcome")))).lines, "--- CHAP");
    ASSERT_EQ(success.size(), 6u);
    EXPECT_EQ(success[0].text, Banner("CHAP Header (Success)"));
    EXPECT_EQ(success[4], (Line{DumpBanner(7), 13, 1, l + 4, l + 10, 5, 9}));
    EXPECT_EQ(From(Analyze(session(0xC223, control(7, 2, {}))).lines, "--- CHAP")[0].text,
              Banner("CHAP Header (Unknown)"));
}

TEST_F(PppDecodersTest, EveryFrameDecodesInsideEveryShorterLength) {
    const Bytes lcpOptions = Bytes{1, 4} + be16(1492) + Bytes{3, 5} + be16(0xC223) + Bytes{0x81} +
                             Bytes{2, 6, 0, 0, 0, 0} + Bytes{5, 6, 1, 2, 3, 4};
    const Bytes ipcpOptions = Bytes{2, 8} + be16(0x002D) + be16(4) + be16(1) +
                              Bytes{1, 10, 10, 0, 0, 1, 10, 0, 0, 2} + Bytes{130, 6, 1, 1, 1, 1};
    const Bytes tags = be16(0x0101) + be16(0) + be16(0x0102) + be16(3) + text("AC1") +
                       be16(0x0104) + be16(20) + filler(20);
    const std::vector<Bytes> all = {
        frames::ethernet(0x8863, frames::pppoeDiscovery(0x09)),
        frames::ethernet(0x8863,
                         Bytes{0x11, 0x07, 0, 0} + be16(static_cast<uint16_t>(tags.size())) + tags),
        frames::ethernet(0x8864,
                         frames::pppoeSession(
                             0x0021, frames::ipv4({.protocol = frames::kUdp}, frames::udp(1, 2)))),
        frames::ethernet(0x8864, frames::pppoeSession(0xC021, control(1, 1, lcpOptions))),
        frames::ethernet(0x8864,
                         frames::pppoeSession(0xC021, control(8, 1, be16(0x21) + filler(12)))),
        frames::ethernet(0x8864, frames::pppoeSession(0xC021, control(9, 1, filler(14)))),
        frames::ethernet(
            0x8864, frames::pppoeSession(0xC021, control(12, 1, Bytes(4, 0) + text("message")))),
        frames::ethernet(0x8864, frames::pppoeSession(0xC021, control(6, 1, filler(14)))),
        frames::ethernet(0x8864, frames::pppoeSession(0x8021, control(1, 1, ipcpOptions))),
        frames::ethernet(
            0x8864, frames::pppoeSession(
                        0xC023, control(1, 1, Bytes{4} + text("user") + Bytes{2} + text("pw")))),
        frames::ethernet(0x8864,
                         frames::pppoeSession(0xC023, control(3, 1, Bytes{2} + text("no")))),
        frames::ethernet(
            0x8864,
            frames::pppoeSession(0xC223, control(2, 1, Bytes{16} + filler(16) + text("client")))),
        frames::ethernet(0x8864, frames::pppoeSession(0xC223, control(4, 1, text("denied")))),
        frames::snap(0x8864, frames::pppoeSession(0x8057, filler(6))),
    };
    for (const auto& frame : all)
        ExpectDecodesInsideEveryShorterFrame(frame);
}

}  // namespace
