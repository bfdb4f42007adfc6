#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_lines.h"
#include "frames.h"
#include "ipx_test_support.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace ipx_test;

// Field lines of each protocol: image, level 1, the range, its colours.
Line ipx(const std::string& text, int32_t first, int32_t last) {
    return {text, 99, 1, first, last, 1, 4};
}
Line spx(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, 103, level, first, last, 6, 4};
}
Line ncp(const std::string& text, int32_t first, int32_t last) {
    return {text, 101, 1, first, last, 3, 4};
}
Line rip(const std::string& text, int32_t first, int32_t last) {
    return {text, 104, 1, first, last, 7, 4};
}
Line sap(const std::string& text, int32_t first, int32_t last) {
    return {text, 106, 1, first, last, 9, 4};
}

// The lines from the separator before the banner whose title starts with `title` on.
std::vector<Line> header(const std::vector<Line>& lines, const std::string& title) {
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].text.rfind("--- " + title, 0) == 0)
            return {lines.begin() + static_cast<long>(i - 1), lines.end()};
    }
    return {};
}

Bytes ncpRequest(uint8_t function, const Bytes& rest = {}) {
    return be16(0x2222) + Bytes{3, 4, 5, 0, function} + rest;
}

Bytes sapEntry(uint16_t type, const std::string& name) {
    Bytes serverName = text(name);
    serverName.resize(48, 0);
    return be16(type) + serverName + Bytes{0, 0, 0, 9} + Bytes{0, 0, 0, 0, 0, 1} + be16(0x0451) +
           be16(2);
}

class IpxDecodersTest : public ::testing::Test {
  protected:
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(IpxDecodersTest, IpxHeaderLines) {
    IpxHeader h;
    h.checksum = {0x12, 0x34};
    h.hops = 2;
    h.type = 0;
    h.dstSocket = 0x4001;
    const auto got = Analyze(ipxFrame(h, filler(8)));
    const std::vector<Line> want = {
        Separator(),
        {Banner("IPX Header [00000001-001122334455] --> [00000000-FFFFFFFFFFFF]"), 36, 0, 14, 43, 1,
         4},
        ipx("[Header Checksum] 0x3412", 14, 15),
        ipx("[Packet Length] 38 (0x0026) byte(s)", 16, 17),
        ipx("[Transport Control ] 2 hop(s)", 18, 18),
        ipx("[Packet Type] 0 (IPX)", 19, 19),
        ipx("[Destination Network Address] 00000000", 20, 23),
        ipx("[Destination Node Address] FFFFFFFFFFFF", 24, 29),
        ipx("[Destination Socket] 16385 (0x4001) ", 30, 31),
        ipx("[Souce Network Address] 00000001", 32, 35),
        ipx("[Souce Node Address] 001122334455", 36, 41),
        ipx("[Souce Socket] 16384 (0x4000) ", 42, 43),
        Separator(),
    };
    const auto lines = header(got.lines, "IPX Header");
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 8));
    EXPECT_EQ(lines[13].first, kIpxPayloadAt);
    EXPECT_EQ(got.result, static_cast<int>(got.lines.size() - lines.size()) + 1);
}

TEST_F(IpxDecodersTest, SocketAndPacketTypeNamesAndShortHeaders) {
    IpxHeader h;
    h.type = 17;
    h.dstSocket = 0x0451;
    h.srcSocket = 0x0455;
    const auto lines = Analyze(ipxFrame(h, ncpRequest(17, filler(4)))).lines;
    EXPECT_EQ(From(lines, "[Packet Type]")[0].text, "[Packet Type] 17 (NCP)");
    EXPECT_EQ(From(lines, "[Destination Socket]")[0].text,
              "[Destination Socket] 1105 (0x0451) (NCP)");
    EXPECT_EQ(From(lines, "[Souce Socket]")[0].text, "[Souce Socket] 1109 (0x0455) (NetBIOS)");
    // Type 17 wins over the NetBIOS socket.
    EXPECT_FALSE(header(lines, "NCP Packet").empty());

    // 29 bytes: a data dump, no header.
    const auto cut = Analyze(frames::head(ipxFrame({}), 14 + 29)).lines;
    EXPECT_TRUE(header(cut, "IPX Header").empty());
    EXPECT_EQ(cut.back().first, 14 + 16);
    EXPECT_EQ(From(cut, "---[Data]")[0].text, DumpBanner(29));
}

// The packet-length field bounds what follows, clamped to the frame; below 30 nothing follows.
TEST_F(IpxDecodersTest, PacketLengthBoundsThePayload) {
    struct Case {
        int length;
        size_t dumped;
    } cases[] = {{30 + 10, 10}, {30 + 500, 20}, {30, 0}, {12, 0}};
    for (const auto& c : cases) {
        IpxHeader h;
        h.type = 0;
        h.dstSocket = 0x4001;
        h.length = c.length;
        const auto lines = After(Analyze(ipxFrame(h, filler(20))).lines, "[Souce Socket]");
        if (c.dumped == 0) {
            EXPECT_TRUE(lines.empty()) << c.length;
            continue;
        }
        ASSERT_GE(lines.size(), 2u) << c.length;
        EXPECT_EQ(lines[1].text, DumpBanner(c.dumped)) << c.length;
        EXPECT_EQ(lines[1].last, kIpxPayloadAt + static_cast<int32_t>(c.dumped) - 1);
    }
}

TEST_F(IpxDecodersTest, DispatchByTypeThenSocket) {
    struct Case {
        uint8_t type;
        uint16_t dstSocket, srcSocket;
        Bytes payload;
        const char* title;
    } cases[] = {
        {5, 0x0452, 0x4000, Bytes(20, 0), "SPX/SPX2 Header"},
        {17, 0x0455, 0x4000, ncpRequest(17), "NCP Packet"},
        {1, 0x0452, 0x4000, be16(2) + Bytes(8, 1), "RIP Packet"},
        {4, 0x0452, 0x4000, be16(2) + sapEntry(4, "FS1"), "SAP Packet"},
        {0, 0x4000, 0x0452, be16(2) + sapEntry(4, "FS1"), "SAP Packet"},
        {4, 0x0553, 0x4000, Bytes(33, 0) + Bytes{1} + Bytes(16, 'A'), "NetBIOS Find Name"},
    };
    for (const auto& c : cases) {
        IpxHeader h;
        h.type = c.type;
        h.dstSocket = c.dstSocket;
        h.srcSocket = c.srcSocket;
        const auto lines = After(Analyze(ipxFrame(h, c.payload)).lines, "[Souce Socket]");
        EXPECT_EQ(NextHeaderStart(lines), kIpxPayloadAt) << c.title;
    }
    // Type 4 to socket 0x0452 is SAP.
    IpxHeader h;
    const auto lines = Analyze(ipxFrame(h, be16(4) + sapEntry(4, "FS1"))).lines;
    EXPECT_FALSE(header(lines, "SAP Packet").empty());
}

TEST_F(IpxDecodersTest, SpxHeaderOfTheTwelveBytePath) {
    IpxHeader h;
    h.type = 5;
    // Control 0x48 is not exactly 0x08: no extended field.
    const Bytes spxHeader = Bytes{0x48, 0xFE} + be16(0x1234) + be16(2) + be16(3) + be16(4) +
                            be16(5) + Bytes{0xAA, 0xBB, 0xCC, 0xDD};
    const auto lines = header(Analyze(ipxFrame(h, spxHeader)).lines, "SPX/SPX2 Header");
    const int32_t s = kIpxPayloadAt;
    const std::vector<Line> want = {
        Separator(),
        {Banner("SPX/SPX2 Header"), 40, 0, s, s + 11, 6, 4},
        {"[Connection Control] 0x48", 40, 1, s, s, 6, 4},
        spx("    [bit7] System Packete = 0", s, s, 2),
        spx("    [bit6] Acknowledgment Required = 1", s, s, 2),
        spx("    [bit5] Attention = 0", s, s, 2),
        spx("    [bit4] End-of-Message = 0", s, s, 2),
        spx("    [bit3] SPX2 = 1", s, s, 2),
        spx("    [bit2] Size = 0", s, s, 2),
        spx("[Datastream Type] 0xFE  (End-of-Connection)", s + 1, s + 1),
        spx("[Souce Connection ID] 4660 (0x1234)", s + 2, s + 3),
        spx("[Destination Connection ID] 2 (0x0002)", s + 4, s + 5),
        spx("[Sequence No] 3 (0x0003)", s + 6, s + 7),
        spx("[Acknowledgement No] 4 (0x0004)", s + 8, s + 9),
        spx("[Allocation No] 5", s + 10, s + 11),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 4));
    EXPECT_EQ(lines[16].first, s + 12);
}

TEST_F(IpxDecodersTest, SpxExtendedFieldsAndExtents) {
    IpxHeader h;
    h.type = 5;
    const Bytes base = Bytes{0x08, 0x00} + Bytes(10, 0);
    const auto ack =
        After(Analyze(ipxFrame(h, base + be16(7) + filler(2))).lines, "[Allocation No]");
    ASSERT_GE(ack.size(), 3u);
    EXPECT_EQ(ack[0], spx("[Extended ACK No.] 7 (0x0007)", 56, 57));
    EXPECT_EQ(ack[2].text, DumpBanner(2));
    Bytes negotiate = base + be16(576) + filler(2);
    negotiate[0] = 0x04;
    EXPECT_EQ(After(Analyze(ipxFrame(h, negotiate)).lines, "[Allocation No]")[0].text,
              "[Negotiate Size] 576 (0x0240)");
    // Not longer than the extent: the separator alone.
    negotiate.resize(15);
    const auto alone = After(Analyze(ipxFrame(h, negotiate)).lines, "[Souce Socket]");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0], Separator());
    // 13 bytes with a plain control byte: the 12-byte header and one byte dumped.
    const auto short13 = After(Analyze(ipxFrame(h, Bytes(13, 0))).lines, "[Allocation No]");
    ASSERT_EQ(short13.size(), 3u);
    EXPECT_EQ(short13[1].text, DumpBanner(1));
}

TEST_F(IpxDecodersTest, NcpRequestNamedByTheFunctionsFirstRow) {
    IpxHeader h;
    h.type = 17;
    const auto lines =
        header(Analyze(ipxFrame(h, ncpRequest(17, Bytes{9} + filler(4)))).lines, "NCP Packet");
    const int32_t n = kIpxPayloadAt;
    const std::vector<Line> want = {
        Separator(),
        {Banner("NCP Packet"), 38, 0, n, n + 8, 3, 4},
        ncp("[Request Type] 0x2222 (Service request)", n, n + 1),
        ncp("[Sequence No] 3 (0x03)", n + 2, n + 2),
        ncp("[Connection No] 4", n + 3, n + 3),
        ncp("[Task No] 5", n + 4, n + 4),
        ncp("[Function Code] 17 (Write to Spool File)", n + 6, n + 6),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 3));
    EXPECT_EQ(lines[8].first, n + 9);
}

TEST_F(IpxDecodersTest, NcpSubfunctionsUnnamedFunctionsAndReplies) {
    IpxHeader h;
    h.type = 17;
    const int32_t n = kIpxPayloadAt;
    const auto sub =
        After(Analyze(ipxFrame(h, ncpRequest(22, Bytes{0, 1, 5} + filler(2)))).lines, "[Task No]");
    ASSERT_GE(sub.size(), 3u);
    EXPECT_EQ(sub[0], ncp("[Function] 22 [Subfunction] 5 (Get Volume Number)", n + 5, n + 9));
    EXPECT_EQ(sub[2].first, n + 10);
    const auto cut =
        header(Analyze(frames::padded(ipxFrame(h, ncpRequest(22)))).lines, "NCP Packet");
    EXPECT_EQ(cut[1].last, n + 9);  // the banner still covers ten bytes
    EXPECT_EQ(cut.size(), 6u);      // no subfunction byte: no function line

    EXPECT_EQ(After(Analyze(ipxFrame(h, ncpRequest(200, filler(2)))).lines, "[Task No]")[0],
              ncp("[Function Code] 200 ", n + 6, n + 6));
    EXPECT_EQ(After(Analyze(ipxFrame(h, ncpRequest(34, Bytes{2}))).lines, "[Task No]")[0].text,
              "[Function] 34 [Subfunction] 2 (TTS End Transaction)");

    const Bytes reply = be16(0x9999) + Bytes{1, 2, 3, 0, 0x89, 0x10} + filler(2);
    const auto replyLines = header(Analyze(ipxFrame(h, reply)).lines, "NCP Packet");
    const std::vector<Line> want = {
        Separator(),
        {Banner("NCP Packet"), 38, 0, n, n + 7, 3, 4},
        ncp("[Reply Type] 0x9999 (Request Being Processed)", n, n + 1),
        ncp("[Sequence No] 1 (0x01)", n + 2, n + 2),
        ncp("[Connection No] 2", n + 3, n + 3),
        ncp("[Task No] 3", n + 4, n + 4),
        ncp("[Completion Code] 137", n + 6, n + 6),
        ncp("[Connection Status] 16", n + 7, n + 7),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectStartsWith(replyLines, want));
    EXPECT_EQ(replyLines[9].first, n + 8);

    EXPECT_EQ(After(Analyze(ipxFrame(h, be16(0x1111) + filler(3))).lines, "--- NCP")[0].text,
              "[Request Type] 0x1111 (Create a service connection)");
    EXPECT_EQ(
        After(Analyze(ipxFrame(h, be16(0x5555) + Bytes{1, 2, 3, 0})).lines, "--- NCP")[0].text,
        "[Request Type] 0x5555 (Destroy service connection)");
    // Another type: the separator, then the dump of it all, no banner.
    const auto other =
        After(Analyze(ipxFrame(h, be16(0x4444) + filler(3))).lines, "[Souce Socket]");
    ASSERT_EQ(other.size(), 4u);
    EXPECT_EQ(other[2].text, DumpBanner(5));
}

TEST_F(IpxDecodersTest, NcpBurstMode) {
    IpxHeader h;
    h.type = 17;
    const Bytes burst = be16(0x7777) + Bytes{0x10, 2} + frames::be16(0) + be16(1) +
                        Bytes{0, 0, 0, 2, 7, 0, 0, 0, 20} + be16(3) + be16(4) +
                        Bytes{0, 1, 0, 0, 0, 0, 0, 8} + be16(256) + be16(1) + filler(5);
    const auto lines = header(Analyze(ipxFrame(h, burst)).lines, "NCP Packet");
    const int32_t n = kIpxPayloadAt;
    const std::vector<std::string> want = {
        "[Request Type] 0x7777 (Burst Mode)",
        "[Flags] 0x10",
        "[Stream Type] 0x02 (Big send burst)",
        "[Souce Connection ID] 1 (0x00000001)",
        "[Destination Connection ID]2 (0x00000002)",
        "[Sequence No] 7",
        "[Send Delay Type] 20 msec",
        "[Burst Sequesnce No] 3 (0x0003)",
        "[ACK Sequence No] 4 (0x0004)",
        "[Total Burst length] 65536 (0x00010000) byte(s)",
        "[Burst Offset] 8 (0x00000008) byte(s)",
        "[Burst Length] 256 (0x0100) byte(s)",
        "[Fragment List Entries] 1 (0x0001)",
    };
    ASSERT_GE(lines.size(), 2 + want.size() + 2);
    EXPECT_EQ(lines[1].last, n + 32);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[2 + i].text, want[i]);
    EXPECT_EQ(lines[7].first, n + 12);
    EXPECT_EQ(lines[14].last, n + 32);
    EXPECT_EQ(lines[16].text, DumpBanner(5));
    // 32 bytes: the banner alone.
    const auto alone = header(Analyze(ipxFrame(h, frames::head(burst, 32))).lines, "NCP Packet");
    EXPECT_EQ(alone.size(), 2u);
}

TEST_F(IpxDecodersTest, RipEntriesAndAPartialLastEntry) {
    IpxHeader h;
    h.type = 1;
    const Bytes entries = be16(2) + Bytes{0, 0, 0, 5} + be16(0xFFFF) + be16(3) +
                          Bytes{0xC0, 0xA8, 0, 1} + be16(2) + be16(7);
    // The packet length leaves 4 bytes of the second entry; the frame holds all of it.
    h.length = 30 + 2 + 8 + 4;
    const auto lines = header(Analyze(ipxFrame(h, entries)).lines, "RIP Packet");
    const int32_t r = kIpxPayloadAt;
    const std::vector<Line> want = {
        Separator(),
        {Banner("RIP Packet"), 41, 0, r, r + 9, 7, 4},
        rip("[Packet Type] 0x0002 (Reply)", r, r + 1),
        rip("[Network Address] 00000005", r + 2, r + 5),
        rip("[Hops Away] 0xffff(None)", r + 6, r + 7),
        rip("[Time-In Ticks] 3", r + 8, r + 9),
        rip("[Network Address] C0A80001", r + 10, r + 13),
        rip("[Hops Away] 2", r + 14, r + 15),
        rip("[Time-In Ticks] 7", r + 16, r + 17),
    };
    EXPECT_EQ(lines, want);
    // When the frame itself ends inside the entry, only the fields it holds are shown.
    const auto cut =
        header(Analyze(frames::head(ipxFrame(h, entries), 44 + 16)).lines, "RIP Packet");
    ASSERT_EQ(cut.size(), want.size() - 1);
    EXPECT_EQ(cut.back(), want[want.size() - 2]);
    EXPECT_EQ(After(Analyze(ipxFrame(h, be16(9) + Bytes(8, 0))).lines, "--- RIP")[0].text,
              "[Packet Type] 0x0009 (Unknown)");
}

TEST_F(IpxDecodersTest, SapEntriesWithAndWithoutSubHeadings) {
    IpxHeader h;
    const int32_t s = kIpxPayloadAt;
    const auto one =
        header(Analyze(ipxFrame(h, be16(2) + sapEntry(0x0111, "TARN"))).lines, "SAP Packet");
    const std::vector<Line> want = {
        Separator(),
        {Banner("SAP Packet [Informations] 1"), 43, 0, s, s + 65, 9, 4},
        sap("[Packet Type] 0x0002 (General Service Request)", s, s + 1),
        sap("[Server Type] 0x0111 (Test Server )", s + 2, s + 3),
        sap("[Server Name] TARN", s + 4, s + 51),
        sap("[Network] 00000009", s + 52, s + 55),
        sap("[Node Address] 000000000001", s + 56, s + 61),
        sap("[Socket] 0x0451", s + 62, s + 63),
        sap("[Intermediate Network] 2", s + 64, s + 65),
    };
    EXPECT_EQ(one, want);
    const auto control =
        header(Analyze(ipxFrame(h, be16(2) + sapEntry(0x0111, "T\rRN"))).lines, "SAP Packet");
    EXPECT_EQ(control[4], sap("[Server Name] T RN", s + 4, s + 51));

    // Two entries and a partial third: two sub-headings, nothing read of the third.
    const Bytes two =
        be16(1) + sapEntry(4, std::string(48, 'N')) + sapEntry(0x9999, "X") + filler(30);
    const auto lines = header(Analyze(ipxFrame(h, two)).lines, "SAP Packet");
    ASSERT_EQ(lines.size(), 3u + 2 * 7);
    EXPECT_EQ(lines[1].text, Banner("SAP Packet [Informations] 2"));
    EXPECT_EQ(lines[1].last, s + 129);
    EXPECT_EQ(lines[2].text, "[Packet Type] 0x0001 (General Service Reply)");
    EXPECT_EQ(lines[3],
              (Line{"--- SAP Information 1 -------------------", 43, 1, s + 2, s + 65, 9, 4}));
    EXPECT_EQ(lines[5].text, "[Server Name] " + std::string(48, 'N'));
    EXPECT_EQ(lines[10].text, "--- SAP Information 2 -------------------");
    EXPECT_EQ(lines[10].first, s + 66);
    EXPECT_EQ(lines[11].text, "[Server Type] 0x9999 ");
    // 65 bytes: a data dump.
    const Bytes short65 = frames::head(be16(3) + sapEntry(4, "A"), 65);
    EXPECT_EQ(After(Analyze(ipxFrame(h, short65)).lines, "[Souce Socket]")[1].text, DumpBanner(65));
}

TEST_F(IpxDecodersTest, EveryFrameDecodesInsideEveryShorterLength) {
    IpxHeader spx, ncpType, rip, netbios;
    spx.type = 5;
    ncpType.type = 17;
    rip.type = 1;
    netbios.dstSocket = 0x0455;
    Bytes negotiate = Bytes{0x04, 0} + Bytes(10, 0) + be16(576) + filler(4);
    const std::vector<Bytes> all = {
        ipxFrame({}, filler(8)),
        frames::raw8023(ipxPacket({}, be16(2) + sapEntry(4, "FS1") + sapEntry(7, "PS1"))),
        frames::ieee8022(0xE0, 0xE0, 0x03, ipxPacket({}, be16(4) + sapEntry(4, "FS1"))),
        frames::snap(0x8137, ipxPacket(spx, Bytes{0x08, 0} + Bytes(10, 0) + be16(7) + filler(3))),
        ipxFrame(spx, negotiate),
        ipxFrame(spx, Bytes{0x48, 0xFC} + Bytes(10, 0) + filler(4)),
        ipxFrame(ncpType, ncpRequest(17, filler(4))),
        ipxFrame(ncpType, ncpRequest(23, Bytes{0, 1, 0x14} + filler(6))),
        ipxFrame(ncpType, be16(0x3333) + Bytes{1, 2, 3, 0, 0, 0} + filler(4)),
        ipxFrame(ncpType, be16(0x7777) + filler(40)),
        ipxFrame(ncpType, be16(0x1111) + filler(2)),
        ipxFrame(rip, be16(2) + filler(21)),
    };
    for (const auto& frame : all)
        ExpectDecodesInsideEveryShorterFrame(frame);
}

}  // namespace
