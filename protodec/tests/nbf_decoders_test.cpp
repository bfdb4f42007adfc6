#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "ipx_test_support.h"
#include "win_testing/scripted_presenter.h"

namespace {

using frames::le16;
using frames::netbiosName;
using frames::netbiosSession;
using frames::netbiosUi;
using namespace ipx_test;

Line nb(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, 92, level, first, last, 3, 5};
}
Line nbHeading(const std::string& text, int32_t first, int32_t last) {
    return {text, 29, 1, first, last, 3, 5};
}

constexpr int32_t kUi = 17, kSession = 18;

Bytes uiFrame(const Bytes& netbios) {
    return frames::ieee8022(0xF0, 0xF0, 0x03, netbios);
}
Bytes sessionFrame(const Bytes& netbios) {
    return frames::ieee8022(0xF0, 0xF0, 0x00, Bytes{0x00} + netbios);
}
// An SMB message as the carriers see it: the signature and a 32-byte header at least.
Bytes smbMessage() {
    return Bytes{0xFF, 'S', 'M', 'B', 0x72} + Bytes(40, 0);
}

// NetBIOS over IPX: an IPX packet to socket 0x0455.
Bytes nwFrame(const Bytes& netbios) {
    IpxHeader h;
    h.dstSocket = 0x0455;
    return ipxFrame(h, netbios);
}
constexpr int32_t kNw = kIpxPayloadAt;

Bytes networkWords(std::initializer_list<uint32_t> words) {
    Bytes b;
    for (uint32_t w : words)
        b = b + le16(static_cast<uint16_t>(w)) + le16(static_cast<uint16_t>(w >> 16));
    b.resize(32, 0);
    return b;
}
Bytes nameMessage(uint8_t nameType, uint8_t dataStream, const Bytes& names,
                  const Bytes& words = networkWords({})) {
    return words + Bytes{nameType, dataStream} + names;
}

class NetbiosFramesTest : public ::testing::Test {
  protected:
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(NetbiosFramesTest, UiHeaderLines) {
    const auto got = Analyze(uiFrame(netbiosUi(0x08, filler(6))));
    const auto lines = From(got.lines, "--- NetBIOS");
    const std::vector<Line> want = {
        {Banner("NetBIOS [SENDER         ] --> [RECEIVER       ]"), 29, 0, kUi, kUi + 43, 3, 5},
        nb("[Header Length] 44 (0x2C) byte(s)", kUi, kUi + 1),
        nb("[Deliminater] 0xEFFF", kUi + 2, kUi + 3),
        nb("[Command] 0x08 (DATAGRAM)", kUi + 4, kUi + 4),
        nb("[Optional Data1] 0x00", kUi + 5, kUi + 5),
        nb("[Optional Data2] 0x0000", kUi + 6, kUi + 7),
        nb("[Transmit Correlator] 0x0000", kUi + 8, kUi + 9),
        nb("[Response Correlator] 0x0000", kUi + 10, kUi + 11),
        nb("[Receiver's Name] RECEIVER       ", kUi + 12, kUi + 27),
        nb("[Sender's Name] SENDER         ", kUi + 28, kUi + 43),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 6));
    EXPECT_EQ(lines[11].first, kUi + 44);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
}

TEST_F(NetbiosFramesTest, CommandNamesAndNames) {
    for (uint8_t command : {0x13, 0x07})
        EXPECT_EQ(
            From(Analyze(uiFrame(netbiosUi(command))).lines, "[Command]")[0].text,
            std::string("[Command] 0x") + (command == 0x13 ? "13" : "07") + " (TERMINATE_TRACE)");
    EXPECT_EQ(From(Analyze(uiFrame(netbiosUi(0x05))).lines, "[Command]")[0].text,
              "[Command] 0x05 ()");
    // Sixteen letters show fifteen; a zero byte ends a name.
    Bytes header = netbiosUi(0x0A);
    for (size_t i = 12; i < 28; ++i)
        header[i] = 'A' + static_cast<uint8_t>(i - 12);
    header[28 + 3] = 0;
    const auto lines = Analyze(uiFrame(header)).lines;
    EXPECT_EQ(From(lines, "[Receiver's Name]")[0].text, "[Receiver's Name] ABCDEFGHIJKLMNO");
    EXPECT_EQ(From(lines, "[Sender's Name]")[0].text, "[Sender's Name] SEN");
    EXPECT_EQ(From(lines, "--- NetBIOS")[0].text, Banner("NetBIOS [SEN] --> [ABCDEFGHIJKLMNO]"));
    // Control bytes show as one blank each.
    header[12] = '\n';
    header[28 + 1] = 0x7F;
    const auto control = Analyze(uiFrame(header)).lines;
    EXPECT_EQ(From(control, "[Receiver's Name]")[0].text, "[Receiver's Name]  BCDEFGHIJKLMNO");
    EXPECT_EQ(From(control, "[Sender's Name]")[0].text, "[Sender's Name] S N");
}

TEST_F(NetbiosFramesTest, UiHeaderLongerThanTheFrameShowsOnlyTheBytesAfterItsLength) {
    Bytes header = netbiosUi(0x08);
    header[0] = 100;
    const auto lines = After(Analyze(uiFrame(header)).lines, "[LLC]");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Separator());
    EXPECT_EQ(lines[1], Separator());
    EXPECT_EQ(lines[2].text, DumpBanner(42));
    EXPECT_EQ(lines[2].first, kUi + 2);
}

TEST_F(NetbiosFramesTest, UiHeaderShorterThanItsFieldsShowsTheFieldsThereAre) {
    Bytes header = frames::head(netbiosUi(0x08), 20);
    header[0] = 20;
    const auto lines = From(Analyze(uiFrame(header)).lines, "--- NetBIOS");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].text, Banner("NetBIOS [] --> [RECEIVER]"));
    EXPECT_EQ(lines[8], nb("[Receiver's Name] RECEIVER", kUi + 12, kUi + 19));
}

TEST_F(NetbiosFramesTest, SessionHeaderLines) {
    const auto lines =
        From(Analyze(sessionFrame(netbiosSession(0x16, filler(3)))).lines, "--- NetBIOS");
    const int32_t s = kSession;
    const std::vector<Line> want = {
        {Banner("NetBIOS [7] --> [5] [ACK] 1 [Data] 1 [NoACK] 0"), 29, 0, s, s + 13, 3, 5},
        nb("[Header Length] 14 (0x0E) byte(s)", s, s + 1),
        nb("[Deliminater] 0xEFFF", s + 2, s + 3),
        nb("[Command] 0x16 (DATA_ONLY_LAST)", s + 4, s + 4),
        nb("[Flags] [ACK] 1 [Data] 1 [NoACK] 0", s + 5, s + 5),
        nb("[Transmit Correlator] 0x0102", s + 8, s + 9),
        nb("[Response Correlator] 0x0000", s + 10, s + 11),
        nb("[Remote Session No] 5 (0x05)", s + 12, s + 12),
        nb("[Local Session No] 7 (0x07)", s + 13, s + 13),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 3));
}

// A header-length field beyond the frame must not hand SMB a negative count.
TEST_F(NetbiosFramesTest, SessionHeaderLongerThanTheFrameEndsWithTheDump) {
    for (Bytes header : {netbiosSession(0x16, smbMessage()), frames::head(netbiosSession(0), 10)}) {
        header[0] = 0xF0;
        const auto lines = After(Analyze(sessionFrame(header)).lines, "[LLC]");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], Separator());
        EXPECT_EQ(lines[1], Separator());
        EXPECT_EQ(lines[2].text, DumpBanner(header.size() - 2));
        EXPECT_EQ(lines[2].first, kSession + 2);
    }
}

TEST_F(NetbiosFramesTest, SmbMessagesAreHandedOnAfterTheHeader) {
    const auto ui = After(Analyze(uiFrame(netbiosUi(0x08, smbMessage()))).lines, "--- NetBIOS");
    EXPECT_EQ(NextHeaderStart(ui), kUi + 44);
    const auto session =
        After(Analyze(sessionFrame(netbiosSession(0x16, smbMessage()))).lines, "--- NetBIOS");
    EXPECT_EQ(NextHeaderStart(session), kSession + 14);
    const Bytes smb = smbMessage();
    EXPECT_EQ(protodec::IsSmbMessage(tw::FrameView(smb.data(), 0)), false);
}

TEST_F(NetbiosFramesTest, NwDirectedDatagram) {
    const Bytes datagram = Bytes{0x00, 11} + netbiosName("ALPHA") + netbiosName("BETA") + filler(4);
    const auto lines = From(Analyze(nwFrame(datagram)).lines, "--- NetBIOS");
    const std::vector<Line> want = {
        {Banner("NetBIOS Directed Datagram"), 29, 0, kNw, kNw + 33, 3, 5},
        nb("[Data Stream Type] 11 (Directed Datagram)", kNw + 1, kNw + 1),
        nb("[Sender's Name] ALPHA          ", kNw + 2, kNw + 17),
        nb("[Receiver's Name] BETA           ", kNw + 18, kNw + 33),
        Separator(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectLinesThenDump(lines, want, 4));
}

TEST_F(NetbiosFramesTest, NwSessionDataAndSessionEnd) {
    const Bytes data = Bytes{0x50, 6} + le16(0x4001) + le16(0x0203) + le16(1) + le16(100) +
                       le16(0) + le16(45) + le16(0) + le16(45) + smbMessage();
    const auto lines = From(Analyze(nwFrame(data)).lines, "--- NetBIOS");
    const int32_t n = kNw;
    const std::vector<Line> want = {
        {Banner("NetBIOS Session Data [16385] --> [515]"), 29, 0, n, n + 17, 3, 5},
        nbHeading("[Connection control] 0x50", n, n),
        nb("    [bit7] System packet = 0", n, n, 2),
        nb("    [bit6] Acknowledgement required = 1", n, n, 2),
        nb("    [bit5] Attention = 0", n, n, 2),
        nb("    [bit4] End of message = 1", n, n, 2),
        nb("    [bit3] Resend = 0", n, n, 2),
        nb("[Data Stream Type] 6 (Session Data)", n + 1, n + 1),
        nb("[Source Connection ID] 16385 (0x4001)", n + 2, n + 3),
        nb("[Destination Connection ID] 515 (0x0203)", n + 4, n + 5),
        nb("[Sequence No.] 1 (0x0001)", n + 6, n + 7),
        nb("[Total Length] 100 (0x0064) byte(s)", n + 8, n + 9),
        nb("[Offset] 0 (0x0000)", n + 10, n + 11),
        nb("[Data length] 45 (0x002D) byte(s)", n + 12, n + 13),
        nb("[ACK Sequence No.] 0 (0x0000)", n + 14, n + 15),
        nb("[Bytes Received] 45 (0x002D) byte(s)", n + 16, n + 17),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectStartsWith(lines, want));
    EXPECT_EQ(NextHeaderStart(lines, 16), n + 18);

    for (uint8_t type : {7, 8}) {
        const Bytes end = Bytes{0x10, type} + le16(1) + le16(2) + Bytes(12, 0);
        const auto endLines = From(Analyze(nwFrame(end)).lines, "--- NetBIOS");
        ASSERT_EQ(endLines.size(), 10u);
        EXPECT_EQ(endLines[0].text,
                  Banner(type == 7 ? "NetBIOS Session End" : "NetBIOS Session End ACK"));
        EXPECT_EQ(endLines[0].last, n + 5);
        EXPECT_EQ(endLines[7].text, type == 7 ? "[Data Stream Type] 7 (Session End)"
                                              : "[Data Stream Type] 8 (Session End ACK)");
    }
}

TEST_F(NetbiosFramesTest, NwFindNameLines) {
    const Bytes find = nameMessage(0x80, 1, netbiosName("TARN"), networkWords({0, 0x01020304}));
    const auto lines = From(Analyze(nwFrame(find)).lines, "--- NetBIOS");
    const int32_t n = kNw;
    const std::vector<Line> want = {
        {Banner("NetBIOS Find Name"), 29, 0, n, n + 49, 3, 5},
        nb("[Broadcast Network] 0x01020304", n + 4, n + 7),
        nbHeading("[Name type flag] 0x80", n + 32, n + 32),
        nb("    [bit7] 1 (Unique name)", n + 32, n + 32, 2),
        nb("    [bit6] 0 (Name not used)", n + 32, n + 32, 2),
        nb("    [bit2] 0 (Name not registered)", n + 32, n + 32, 2),
        nb("    [bit1] 0 (Name not duplicated)", n + 32, n + 32, 2),
        nb("    [bit0] 0 (Name not deregistered)", n + 32, n + 32, 2),
        nb("[Data Stream Type] 1 (Find Name)", n + 33, n + 33),
        nb("[Claim name] TARN           ", n + 34, n + 49),
    };
    EXPECT_EQ(lines, want);

    // No network words, a first name starting with a zero byte: neither kind of line.
    Bytes empty = nameMessage(0x47, 1, Bytes(16, 0) + netbiosName("NEXT"));
    const auto bare = From(Analyze(nwFrame(empty)).lines, "--- NetBIOS");
    ASSERT_EQ(bare.size(), 8u);
    EXPECT_EQ(bare[1].text, "[Name type flag] 0x47");
    EXPECT_EQ(bare[2].text, "    [bit7] 0 (Group name)");
    EXPECT_EQ(bare[3].text, "    [bit6] 1 (Name in use)");
    EXPECT_EQ(bare[6].text, "    [bit0] 1 (Name deregistered)");
    EXPECT_EQ(bare[7].text, "[Data Stream Type] 1 (Find Name)");
}

TEST_F(NetbiosFramesTest, NwCheckAndDeregisterName) {
    Bytes names = netbiosName("ONE") + netbiosName("TWO");
    const auto check = From(Analyze(nwFrame(nameMessage(0, 3, names))).lines, "--- NetBIOS");
    ASSERT_EQ(check.size(), 10u);
    EXPECT_EQ(check[0].text, Banner("NetBIOS Check Name"));
    EXPECT_EQ(check[0].last, kNw + 65);
    EXPECT_EQ(check[9], nb("[Claim name] TWO            ", kNw + 50, kNw + 65));
    const auto dereg = From(Analyze(nwFrame(nameMessage(0, 5, names))).lines, "--- NetBIOS");
    ASSERT_EQ(dereg.size(), 4u);  // no name type flag lines
    EXPECT_EQ(dereg[0].text, Banner("NetBIOS Deregister Name"));
    EXPECT_EQ(dereg[1].text, "[Data Stream Type] 5 (Deregister Name)");
    // At most ten names.
    Bytes many;
    for (int i = 0; i < 12; ++i)
        many = many + netbiosName("N");
    const auto most = From(Analyze(nwFrame(nameMessage(0, 5, many))).lines, "--- NetBIOS");
    EXPECT_EQ(most.size(), 2u + 10);
}

TEST_F(NetbiosFramesTest, NwNameRecognizedSkipsLeadingZeroBytes) {
    const Bytes names = Bytes{0, 0} + netbiosName("SERVER") + netbiosName("OTHER");
    const auto lines =
        From(Analyze(nwFrame(nameMessage(0x04, 2, names, networkWords({7})))).lines, "--- NetBIOS");
    const int32_t n = kNw;
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], (Line{Banner("NetBIOS Name Recognized"), 29, 0, n, n + 67, 3, 5}));
    EXPECT_EQ(lines[1], nb("[Route] 0x00000007", n, n + 3));
    EXPECT_EQ(lines[5].text, "    [bit2] 1 (Name registered)");
    EXPECT_EQ(lines[8].text, "[Data Stream Type] 2 (Name Recognized)");
    EXPECT_EQ(lines[9], nb("[Claim name] SERVER         ", n + 36, n + 51));
    EXPECT_EQ(lines[10], nb("[Claim name] OTHER          ", n + 52, n + 67));

    // Room for one name only: one name, and the bytes after it are not shown.
    const auto one =
        From(Analyze(nwFrame(nameMessage(0, 2, netbiosName("SERVER") + filler(10)))).lines,
             "--- NetBIOS");
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one[0].last, n + 49);
    EXPECT_EQ(one[8].text, "[Claim name] SERVER         ");

    // After two names, an SMB message goes on to SMB; anything else shows nothing more.
    const Bytes two = nameMessage(0, 2, netbiosName("A") + netbiosName("B") + smbMessage());
    const auto smb = From(Analyze(nwFrame(two)).lines, "--- NetBIOS");
    const Bytes message = smbMessage();
    const bool isSmb = protodec::IsSmbMessage(tw::FrameView(message.data(), message.size()));
    EXPECT_EQ(NextHeaderStart(smb), isSmb ? n + 66 : -1);
}

TEST_F(NetbiosFramesTest, NwDispatchFallsBackToTheDump) {
    const auto lines =
        After(Analyze(nwFrame(Bytes{0x10, 9} + Bytes(40, 0))).lines, "[Souce Socket]");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, DumpBanner(42));
    EXPECT_EQ(After(Analyze(nwFrame(Bytes(17, 0))).lines, "[Souce Socket]")[1].text,
              DumpBanner(17));
}

TEST_F(NetbiosFramesTest, EveryFrameDecodesInsideEveryShorterLength) {
    Bytes longHeader = netbiosUi(0x08);
    longHeader[0] = 60;
    const std::vector<Bytes> all = {
        uiFrame(netbiosUi(0x08, filler(6))),
        uiFrame(netbiosUi(0x08, smbMessage())),
        uiFrame(longHeader),
        sessionFrame(netbiosSession(0x16, filler(3))),
        sessionFrame(netbiosSession(0x16, smbMessage())),
        nwFrame(Bytes{0x00, 11} + netbiosName("ALPHA") + netbiosName("BETA") + smbMessage()),
        nwFrame(Bytes{0x50, 6} + Bytes(16, 1) + smbMessage()),
        nwFrame(Bytes{0x10, 7} + Bytes(16, 0)),
        nwFrame(nameMessage(0x80, 1, netbiosName("A") + netbiosName("B"), networkWords({1, 2}))),
        nwFrame(nameMessage(0x80, 2, Bytes{0, 0, 0} + netbiosName("A") + netbiosName("B"))),
        nwFrame(nameMessage(0x80, 2, netbiosName("A") + smbMessage())),
        nwFrame(nameMessage(0x80, 3, netbiosName("A"))),
    };
    for (const auto& frame : all)
        ExpectDecodesInsideEveryShorterFrame(frame);
}

}  // namespace
