#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/names.h"
#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "udpapps_test_support.h"

namespace {

using namespace apptest;
using protodec::NbdsOutput;
using protodec::NbnsOutput;
using protodec::NbssOutput;

constexpr apptest::Lines kNb{protodec::kNetbiosStyle};

Bytes encodedName(const std::string& name, uint8_t suffix) {
    return apptest::EncodedName(name, suffix);
}

std::string padded(const std::string& name) {
    return name + std::string(16 - name.size(), ' ');
}

Bytes sessionRequest() {
    return Bytes{0x81, 0x00, 0x00, 0x44} + encodedName("FRED", 0x20) + encodedName("ALICE", 0x00);
}

Bytes nameServiceHeader(uint16_t flags, uint16_t qd, uint16_t an, uint16_t ns = 0,
                        uint16_t ar = 0) {
    return be16(0x1234) + be16(flags) + be16(qd) + be16(an) + be16(ns) + be16(ar);
}

Bytes nameQuery() {
    return nameServiceHeader(0x0110, 1, 0) + encodedName("FRED", 0x00) + be16(0x0020) + be16(1);
}

// A general name record: type 0x20, class 1, TTL 300000, one flags and address pair.
Bytes generalRecord(const Bytes& name) {
    return name + be16(0x0020) + be16(1) + Be32(300000) + be16(6) + be16(0x4000) +
           Bytes{192, 168, 1, 10};
}

Bytes nodeStatusResponse() {
    Bytes rdata{3};
    for (const char* name : {"FRED", "WORKGROUP", "FRED"}) {
        std::string raw = name;
        raw.resize(15, ' ');
        rdata = rdata + apptest::Text(raw) + Bytes{0x20} + be16(0x8400);
    }
    Bytes stats = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 7, 8};
    for (uint16_t i = 0; stats.size() < 46; ++i)
        stats = stats +
                (stats.size() == 20 || stats.size() == 24 ? Be32(0x10000u + i) : be16(0x0100 + i));
    return nameServiceHeader(0x8400, 0, 1) + encodedName("*", 0x00) + be16(0x0021) + be16(1) +
           Be32(0) + be16(static_cast<uint16_t>(rdata.size() + stats.size())) + rdata + stats;
}

Bytes datagram(uint8_t flags, const Bytes& payload) {
    return Bytes{0x11, flags} + be16(0x8001) + Bytes{192, 168, 1, 10} + be16(138) + be16(0x0010) +
           be16(0) + encodedName("FRED", 0x20) + encodedName("WORKGROUP", 0x1D) + payload;
}

TEST(NbssTest, SessionRequestShowsTheCalledAndCallingNames) {
    const std::vector<Line> want = {
        Separator(),
        kNb.banner("NetBIOS Session Service", 0, 3),
        kNb.field("[Type] 129 (SESSION REQUEST)", 0, 0),
        kNb.field("[Flags] 0", 1, 1),
        kNb.field("[Data Length] 68 (0x0044) byte(s)", 2, 3),
        kNb.field("[CALLED NAME] " + padded("FRED"), 4, 37),
        // The NUL suffix is not printable and shows as a blank.
        kNb.field("[CALLING NAME] " + padded("ALICE"), 38, 71),
    };
    EXPECT_EQ(Decode(NbssOutput, sessionRequest()), want);
}

TEST(NbssTest, OtherMessagesGoToSmbOrTheDump) {
    const auto message = Bytes{0x00, 0x00, 0x00, 0x08} + frames::filler(8);
    const auto lines = Decode(NbssOutput, message);
    ASSERT_EQ(lines.size(), 5u + 1 + 2);
    EXPECT_EQ(lines[2].text, "[Type] 0 (SESSION MESSAGE)");
    EXPECT_EQ(lines[5], Separator());
    EXPECT_EQ(lines[6].text.rfind("---[Data] 8 (0x0008) byte(s)", 0), 0u);
    EXPECT_EQ(lines[7].first, 4);

    EXPECT_TRUE(Decode(NbssOutput, Bytes{0x85, 0x00, 0x00}).empty());

    Bytes smb = Bytes{0x00, 0x00, 0x00, 0x20} + Bytes{0xFF, 'S', 'M', 'B'} + Bytes(28, 0);
    ASSERT_TRUE(protodec::IsSmbMessage(tw::FrameView(smb.data() + 4, smb.size() - 4)));
    const auto smbLines = Decode(NbssOutput, smb);
    EXPECT_FALSE(display::From(smbLines, "--- SMB Header").empty());
    EXPECT_FALSE(HasText(smbLines, "---[Data] 32 (0x0020) byte(s) "));
}

TEST(NbnsTest, NameQueryShowsTheHeaderAndItsQuestion) {
    const std::vector<Line> want = {
        Separator(),
        kNb.banner("NetBIOS Name Service", 0, 49),
        kNb.field("[ID] 4660 (0x1234)", 0, 1),
        kNb.field("[R] 0 (request)", 2, 3),
        kNb.field("[OPCODE] 0 (query)", 2, 3),
        kNb.field("[B] 1 (Broadcast)", 2, 3),
        kNb.field("[QDCOUNT] 1 [ANCOUNT] 0 [NSCOUNT] 0 [ARCOUNT] 0", 4, 11),
        kNb.field("--- QUESTION SECTION 1 ------------------", 12, 49),
        kNb.field("[QUESTION_NAME] " + padded("FRED"), 12, 45),
        kNb.field("[QUESTION_TYPE] 0x0020 (NetBIOS general Name Service Resource Record)", 46, 47),
        kNb.field("[CLASS] 1 (Internet)", 48, 49),
    };
    EXPECT_EQ(Decode(NbnsOutput, nameQuery()), want);
}

TEST(NbnsTest, PositiveResponseShowsEveryFlagAndTheRecord) {
    const auto lines = Decode(
        NbnsOutput, nameServiceHeader(0x8500, 0, 1) + generalRecord(encodedName("FRED", 0x00)));
    const std::vector<Line> want = {
        Separator(),
        kNb.banner("NetBIOS Name Service", 0, 61),
        kNb.field("[ID] 4660 (0x1234)", 0, 1),
        kNb.field("[R] 1 (response)", 2, 3),
        kNb.field("[OPCODE] 0 (query)", 2, 3),
        kNb.field("[AA] Authoritative Answer flag = 1", 2, 3),
        kNb.field("[TC] Truncation Flag = 0", 2, 3),
        kNb.field("[RD] Recursion Desired Flag = 1", 2, 3),
        kNb.field("[RA] Recursion Available Flag = 0", 2, 3),
        kNb.field("[B] 0 (Unicast)", 2, 3),
        kNb.field("[RCODE] 0 (OK)", 2, 3),
        kNb.field("[QDCOUNT] 0 [ANCOUNT] 1 [NSCOUNT] 0 [ARCOUNT] 0", 4, 11),
        kNb.field("--- ANSWER SECTION 1 --------------------", 12, 61),
        kNb.field("[RR_NAME] " + padded("FRED"), 12, 45),
        kNb.field("[QUESTION_TYPE] 0x0020 (NetBIOS general Name Service Resource Record)", 46, 47),
        kNb.field("[CLASS] 1 (Internet)", 48, 49),
        kNb.field("[TTL] 300000 sec", 50, 53),
        kNb.field("[RDLENGTH] 6 sec", 54, 55),
        kNb.subHeading("[NAME_FLAGS] 0x4000", 56, 57),
        kNb.detail("    [Group Name Flag] 0 (UNIQUE NetBIOS name)", 56, 57),
        kNb.detail("    [Owner Node Type] 2 (M node)", 56, 57),
        kNb.field("[IP Address] 192.168.1.10 ", 58, 61),
    };
    EXPECT_EQ(lines, want);
}

TEST(NbnsTest, PointerNamesShowTheNameTheyPointAtWhenItLiesBefore) {
    const Bytes question = encodedName("FRED", 0x00) + be16(0x0020) + be16(1);
    const auto backwards =
        Decode(NbnsOutput, nameServiceHeader(0x8500, 1, 1) + question + generalRecord({0xC0, 12}));
    EXPECT_TRUE(HasText(backwards, "--- ANSWER SECTION 1 --------------------"));
    EXPECT_EQ(display::From(backwards, "[RR_NAME]")[0],
              kNb.field("[RR_NAME] " + padded("FRED"), 50, 51));
    EXPECT_TRUE(HasText(backwards, "[IP Address] 192.168.1.10 "));

    // A pointer at the record itself or past it names nothing; the rest of the record stays.
    for (const uint8_t target : {50, 60, 255}) {
        const auto lines = Decode(
            NbnsOutput, nameServiceHeader(0x8500, 1, 1) + question + generalRecord({0xC0, target}));
        EXPECT_EQ(apptest::CountPrefix(lines, "[RR_NAME]"), 0u) << int{target};
        EXPECT_TRUE(HasText(lines, "[IP Address] 192.168.1.10 ")) << int{target};
    }
}

TEST(NbnsTest, NodeStatusShowsEachNameAndTheStatistics) {
    const auto lines = Decode(NbnsOutput, nodeStatusResponse());
    const auto from = display::From(lines, "[NUM_NAMES]");
    ASSERT_GE(from.size(), 1u + 3 * 7 + 20);
    EXPECT_EQ(from[0], kNb.field("[NUM_NAMES] 3", 56, 56));
    EXPECT_EQ(from[1], kNb.field("[NODE_NAME -1-] FRED           ", 57, 72));
    EXPECT_EQ(from[2], kNb.subHeading("[NAME_FLAGS] 0x8400", 73, 74));
    EXPECT_EQ(from[3].text, "    [Group Name Flag] 1 (GROUP NetBIOS name)");
    EXPECT_EQ(from[5].text, "    [Deregister Flag] 0");
    EXPECT_EQ(from[7].text, "    [Active Name Flag] 1 (All entries have this flag set to one)");
    EXPECT_EQ(from[9].text, "[NODE_NAME -2-] WORKGROUP      ");
    EXPECT_EQ(from[17].text, "[NODE_NAME -3-] FRED           ");
    Bytes control = nodeStatusResponse();
    control[58] = '\r';
    control[59] = 0x7F;
    EXPECT_EQ(display::From(Decode(NbnsOutput, control), "[NODE_NAME -1-]")[0].text,
              "[NODE_NAME -1-] F  D           ");
    const int32_t e = 57 + 3 * 18;
    EXPECT_EQ(from[25], kNb.field("[UNIT_ID] 00,11,22,33,44,55", e, e + 5));
    EXPECT_EQ(from[26], kNb.field("[JUMPERS] 7 (0x07)", e + 6, e + 6));
    EXPECT_EQ(from[27], kNb.field("[TEST_RESULT] 8 (0x08)", e + 7, e + 7));
    EXPECT_EQ(from[28], kNb.field("[VERSION_NUMBER] 256 ", e + 8, e + 9));
    EXPECT_EQ(from[34], kNb.field("[NUMBER_GOOD_SENDS] 65542 ", e + 20, e + 23));
    EXPECT_EQ(from[35], kNb.field("[NUMBER_GOOD_RECEIVES] 65543 ", e + 24, e + 27));
    // TOTAL_NUMBER_COMMAND_BLOCKS follows NUMBER_FREE_COMMAND_BLOCKS two bytes on.
    EXPECT_EQ(from[38], kNb.field("[NUMBER_FREE_COMMAND_BLOCKS] 266 ", e + 32, e + 33));
    EXPECT_EQ(from[39], kNb.field("[TOTAL_NUMBER_COMMAND_BLOCKS] 267 ", e + 34, e + 35));
    EXPECT_EQ(from[40].text, "MAX_TOTAL_NUMBER_COMMAND_BLOCKS] 268 ");
    EXPECT_EQ(from.back(), kNb.field("[SESSION_DATA_PACKET_SIZE] 272 ", e + 44, e + 45));
}

TEST(NbnsTest, OtherRecordTypesShowTheirDataAsHex) {
    const Bytes record = encodedName("FRED", 0x00) + be16(0x000A) + be16(1) + Be32(5) + be16(3) +
                         Bytes{0xAA, 0xBB, 0xCC};
    const auto lines = display::From(
        Decode(NbnsOutput, nameServiceHeader(0x8500, 0, 0, 1) + record), "--- AUTHORITY");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].text, "[QUESTION_TYPE] 0x000A (NULL Resource Record)");
    EXPECT_EQ(lines[6], kNb.field("[RESOURCE]", 56, 58));
    EXPECT_EQ(lines[7].level, 2u);
    EXPECT_EQ(lines[7].first, 56);
    EXPECT_EQ(lines[7].last, 58);
}

TEST(NbnsTest, CountsOfFFFFWithoutRecordsEndWithTheBytes) {
    const auto records =
        Decode(NbnsOutput, nameServiceHeader(0x8400, 0, 0xFFFF, 0xFFFF, 0xFFFF) + Bytes(6, 0));
    EXPECT_EQ(apptest::CountPrefix(records, "--- ANSWER SECTION"), 1u);
    EXPECT_LE(records.size(), 20u);
    const auto questions =
        Decode(NbnsOutput, nameServiceHeader(0x8400, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF) + Bytes(6, 0));
    EXPECT_EQ(questions.back().text,
              "[QDCOUNT] 65535 [ANCOUNT] 65535 [NSCOUNT] 65535 [ARCOUNT] 65535");
    EXPECT_EQ(Decode(NbnsOutput, Bytes(17, 0xFF)).at(1).text.rfind("---[Data] 17", 0), 0u);
}

TEST(NbnsTest, RecordFieldsFollowTheRealLengthOfTheName) {
    // A full 34-byte name with only its type and class: no TTL or RDLENGTH read past them.
    const Bytes message =
        nameServiceHeader(0x8500, 0, 1) + encodedName("FRED", 0) + be16(0x0020) + be16(1);
    const auto lines = display::From(Decode(NbnsOutput, message), "--- ANSWER");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].last, static_cast<int32_t>(message.size() - 1));
    EXPECT_EQ(lines[3].text, "[CLASS] 1 (Internet)");
}

TEST(NbdsTest, DatagramHeaderLinesThenTheDump) {
    const auto lines = Decode(NbdsOutput, datagram(0x0A, apptest::Text("abcd")));
    const std::string port =
        "[Source Port] 138 " + std::string(protodec::NickNameText(PortToName(138, 17)).c_str());
    const std::vector<Line> want = {
        Separator(),
        kNb.banner(
            "NetBIOS Datagram Service [" + padded("FRED") + "] --> [" + padded("WORKGROUP") + "]",
            0, 81),
        kNb.field("[MSG_TYPE] 0x11 (DIRECT_GROUP DATAGRAM)", 0, 0),
        kNb.field("[Flags] 10 [SNT] 2 (M node) [F] 1 (FIRST) [M] 0 ", 1, 1),
        kNb.field("[DGM_ID] 32769 (0x8001)", 2, 3),
        kNb.field("[SOURCE_IP] 192.168.1.10 ", 4, 7),
        kNb.field(port, 8, 9),
        kNb.field("[Data Length] 16 (0x0010) byte(s)", 10, 11),
        kNb.field("[PACKET_OFFSET] 0 byte(s)", 12, 13),
        kNb.field("[SOURCE_NAME] " + padded("FRED"), 14, 47),
        kNb.field("[DESTINATION_NAME] " + padded("WORKGROUP"), 48, 81),
        Separator(),
    };
    ASSERT_EQ(lines.size(), want.size() + 2);
    EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + 12), want);
    EXPECT_EQ(lines[12].text.rfind("---[Data] 4 (0x0004) byte(s)", 0), 0u);
}

TEST(NbdsTest, TheNodeTypeIsTheOneTheTwoBitsHold) {
    const struct {
        uint8_t flags;
        const char* text;
    } cases[] = {
        {0x02, "[Flags] 2 [SNT] 0 (B node) [F] 1 (FIRST) [M] 0 "},
        {0x04, "[Flags] 4 [SNT] 1 (P node) [F] 0  [M] 0 "},
        {0x09, "[Flags] 9 [SNT] 2 (M node) [F] 0  [M] 1 (MORE)"},
        {0x0C, "[Flags] 12 [SNT] 3 (NBDD) [F] 0  [M] 0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(NbdsOutput, datagram(c.flags, {})).at(3).text, c.text);
    const auto shortOne = Decode(NbdsOutput, frames::head(datagram(0, {}), 81));
    ASSERT_EQ(shortOne.size(), 1u + 1 + 6);
    EXPECT_EQ(shortOne[1].text.rfind("---[Data] 81 (0x0051)", 0), 0u);
}

TEST(NetbiosTcpipTest, EachDecoderEndsWhenMemoryRunsOutAndMarksItsBanner) {
    apptest::ExpectEndsWhenMemoryRunsOut(NbssOutput, sessionRequest());
    apptest::ExpectEndsWhenMemoryRunsOut(NbdsOutput, datagram(0x0A, apptest::Text("abcd")));
    apptest::ExpectEndsWhenMemoryRunsOut(NbnsOutput, nodeStatusResponse());
    display::Decoding d(nameQuery());
    NbnsOutput(d.ctx(), d.rest());
    EXPECT_EQ(d.ctx().innermost(), 1);
}

TEST(NetbiosTcpipTest, EveryMessageDecodesSafelyAtEveryLength) {
    const Bytes question = encodedName("FRED", 0x00) + be16(0x0020) + be16(1);
    for (const Bytes& message : {sessionRequest(), Bytes{0x00, 0, 0, 4, 1, 2, 3, 4}}) {
        SCOPED_TRACE("session");
        ExpectSafeAtEveryLength(NbssOutput, message);
    }
    for (const Bytes& message : {datagram(0x0A, apptest::Text("abcd"))}) {
        SCOPED_TRACE("datagram");
        ExpectSafeAtEveryLength(NbdsOutput, message);
    }
    for (const Bytes& message :
         {nameQuery(), nodeStatusResponse(),
          nameServiceHeader(0x8500, 0, 1) + generalRecord(encodedName("FRED", 0)),
          nameServiceHeader(0x8500, 1, 1) + question + generalRecord({0xC0, 12}),
          nameServiceHeader(0x8400, 0, 0xFFFF, 0xFFFF, 0xFFFF) + Bytes(6, 0)}) {
        SCOPED_TRACE("name service");
        ExpectSafeAtEveryLength(NbnsOutput, message);
    }
}

}  // namespace
