#include <gtest/gtest.h>

#include "core/line_store.h"
#include "smb_messages.h"
#include "win_testing/scripted_presenter.h"

namespace {

using display::Banner;
using display::Line;
using display::Separator;
using namespace smb;

constexpr uint32_t kHeaderBanner = 59, kHeaderField = 122, kBlack = 7, kGreen = 2;

Line headerField(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, kHeaderField, level, first, last, kBlack, kGreen};
}

TEST(IsSmbMessage, NeedsTheSignatureAndAWholeHeader) {
    const Bytes message = header({.command = 0x72});
    struct Case {
        Bytes bytes;
        bool accepted;
    };
    const Case cases[] = {
        {message, true},
        {message + Bytes{0, 0, 0}, true},
        {frames::head(message, 31), false},
        {Bytes{}, false},
        {frames::withField(message, 0, 0xFE53), false},
        {frames::withField(message, 2, 0x4D43), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protodec::IsSmbMessage(tw::FrameView(c.bytes.data(), c.bytes.size())), c.accepted)
            << c.bytes.size();
    }
}

TEST(SmbHeader, ShowsEveryHeaderLineOverItsBytes) {
    const auto lines = Decode(header({.command = 0x71, .flags2 = 0x0003}) + block({}, {}));
    const std::vector<Line> expected = {
        Separator(),
        {Banner("SMB Header [Command] 0x71 (TREE_DISCONNECT) [Status] OK"), kHeaderBanner, 0, 10,
         41, kBlack, kGreen},
        headerField("[Protocol] 0xFF,'SMB'", 10, 13),
        headerField("[Command] 0x71 (TREE_DISCONNECT)", 14, 14),
        headerField("[Status] 0x0000 (OK)", 15, 18),
        {"[Flags] 0x18", kHeaderBanner, 1, 19, 19, kBlack, kGreen},
        headerField("    [bit7] 0 = Client request", 19, 19, 2),
        headerField("    [bit6] 0 = SV need only notify the client about another open req", 19, 19,
                    2),
        headerField("    [bit5] 0 = oplock off", 19, 19, 2),
        headerField("    [bit4] 1 = All paths are already canonicalized", 19, 19, 2),
        headerField("    [bit3] 1 = All pathnames must be treated as caseless", 19, 19, 2),
        headerField("    [bit2] - = Reserved", 19, 19, 2),
        headerField("    [bit1] 0 = Client don't guarantees that there is a receive buffer", 19, 19,
                    2),
        headerField("    [bit0] 0 = Server don't supports the sub dialect", 19, 19, 2),
        {"[Flags2] 0x0003", kHeaderBanner, 1, 20, 21, kBlack, kGreen},
        headerField("    [bit15] 0 = STRING are encoded as ASCII", 20, 21, 2),
        headerField("    [bit14] 0 = Error code is a DOS error code", 20, 21, 2),
        headerField("    [bit13] 0 = Read will not be permitted", 20, 21, 2),
        headerField("    [bit12] 0 = Any pathnames don't be resolved in the Distributed FS", 20, 21,
                    2),
        headerField("    [bit1]  1 = Client is aware of extended attributes", 20, 21, 2),
        headerField("    [bit0]  1 = Server may return long components", 20, 21, 2),
        headerField("[PID Extra] 0x0000", 22, 23),
        headerField("[TID] 0x0800 [PID] 0x1234 [UID] 0x0064 [MID] 0x0041", 34, 41),
        Separator(),
        {Banner("SMB_TreeDisconnect (Client)"), 55, 0, 42, 44, 3, 2},
        {"[Word Count] 0 (0x00) word(s)", 118, 1, 42, 42, 3, 2},
        {"[Byte Count] 0 (0x0000) byte(s)", 118, 1, 43, 44, 3, 2},
    };
    EXPECT_EQ(lines, expected);
}

TEST(SmbHeader, NtErrorReplyShowsItsStatusNameAndDumpsTheBody) {
    const Bytes body = block(Bytes(24, 0), Bytes{1, 2, 3});
    const auto lines = Decode(
        header({.command = 0x2E, .status = 0xC0000022, .flags = 0x98, .flags2 = 0xC001}) + body);
    EXPECT_EQ(lines[1].text, Banner("SMB Header [Command] 0x2E (READ_ANDX) [Status] NG"));
    EXPECT_EQ(lines[4], headerField("[32 bit error code] 0xC0000022 (ACCESS_DENIED)", 15, 18));
    const auto rest = display::From(lines, "[TID]");
    ASSERT_GE(rest.size(), 3u);
    EXPECT_EQ(rest[1], Separator());
    EXPECT_EQ(rest[2].text.substr(0, 29), "---[Data] 30 (0x001E) byte(s)");
    EXPECT_EQ(rest[2].first, 42);
    EXPECT_EQ(rest[2].last, 71);
    EXPECT_EQ(rest.size(), 5u);  // the TID line, separator, banner, two hex lines
}

TEST(SmbHeader, DosErrorsShowClassAndCodeNames) {
    struct Case {
        uint8_t errorClass;
        uint16_t code;
        const char* classLine;
        const char* codeLine;
    };
    const Case cases[] = {
        {1, 2, "[Error Class] 0x01 (DOS Based Error)", "[Error Code] 0x0002 (File Not Found)"},
        {2, 2, "[Error Class] 0x02 (Server Error)", "[Error Code] 0x0002 (Bad password)"},
        {3, 0x27, "[Error Class] 0x03 (Hardware Style Error)", "[Error Code] 0x0027 (Disk Full)"},
        {1, 0x9999, "[Error Class] 0x01 (DOS Based Error)", "[Error Code] 0x9999 (Unknown)"},
        {3, 0x9999, "[Error Class] 0x03 (Hardware Style Error)", "[Error Code] 0x9999 "},
        {4, 2, "[Error Class] 0x04 (Not an SMB Format Command)", "[Error Code] 0x0002"},
    };
    for (const auto& c : cases) {
        const uint32_t status = c.errorClass | uint32_t{c.code} << 16;
        const auto lines =
            Decode(header({.command = 0x2D, .status = status, .flags = 0x98}) + block({}, {}));
        EXPECT_EQ(lines[1].text, Banner("SMB Header [Command] 0x2D (OPEN_ANDX) [Status] NG"));
        EXPECT_EQ(lines[4], headerField(c.classLine, 15, 15));
        EXPECT_EQ(lines[5], headerField(c.codeLine, 17, 18));
    }
}

TEST(SmbHeader, StatusFormsByDirectionAndKind) {
    struct Case {
        Header header;
        const char* statusLine;
        bool ok;
    };
    const Case cases[] = {
        {{.command = 0x72, .status = 5}, "[Status] 0x0005", true},
        {{.command = 0x72, .status = 0}, "[Status] 0x0000 (OK)", true},
        {{.command = 0x72, .status = 0xC0000022}, "[Status] 0xC0000022", true},
        {{.command = 0x72, .status = 0x80000005, .flags = 0x98, .flags2 = 0x4001},
         "[32 bit error code] 0x80000005 (UnKnown Error)",
         true},
        {{.command = 0x72, .status = 0xC0009898, .flags = 0x98, .flags2 = 0x4001},
         "[32 bit error code] 0xC0009898 (WOW_ASSERTION)",
         false},
        {{.command = 0x72, .status = 0, .flags = 0x98}, "[Error Class] 0x00 (No Error)", true},
    };
    for (const auto& c : cases) {
        const auto lines = Decode(header(c.header) + block({}, {}));
        EXPECT_EQ(lines[4].text, c.statusLine);
        EXPECT_EQ(lines[1].text.find(c.ok ? "[Status] OK" : "[Status] NG") != std::string::npos,
                  true)
            << lines[1].text;
        // An OK reply goes on to its command; an NG one is a dump.
        const auto rest = display::From(lines, "[TID]");
        ASSERT_GE(rest.size(), 3u);
        EXPECT_EQ(rest[2].text.rfind(c.ok ? "--- SMB_Negotiate" : "---[Data]", 0), 0u)
            << rest[2].text;
    }
}

TEST(SmbHeader, NtSuccessStatusDecodesTheCommand) {
    const auto lines =
        Decode(header({.command = 0x71, .status = 0x80000005, .flags = 0x98, .flags2 = 0xC001}) +
               block({}, {}));
    EXPECT_EQ(lines[1].text, Banner("SMB Header [Command] 0x71 (TREE_DISCONNECT) [Status] OK"));
    EXPECT_EQ(display::From(lines, "---  SMB_Tree").size(), lines.size());
    EXPECT_EQ(lines[lines.size() - 3].text, Banner("SMB_TreeDisconnect (Server)"));
}

TEST(SmbHeader, ShorterThanAHeaderIsADump) {
    const auto lines = Decode(frames::head(header({.command = 0x72}), 20));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text.substr(0, 29), "---[Data] 20 (0x0014) byte(s)");
}

TEST(SmbCommand, UnknownCommandShowsItsWordsAndBytesAndIsNotInnermost) {
    Bytes words;
    for (uint16_t i = 1; i <= 9; ++i)
        words = words + le16(static_cast<uint16_t>(0x1100 + i));
    const Bytes message = header({.command = 0x80}) + block(words, Bytes{0xAA, 0xBB, 0xCC});
    display::Decoding d(frames::filler(kAt) + message, kAt);
    protodec::SmbOutput(d.ctx(), d.rest());
    const auto lines = d.lines();
    const auto command = display::From(lines, Banner("SMB_Unknown"));
    const std::vector<Line> expected = {
        {Banner("SMB_Unknown"), 55, 0, 42, 65, 3, 2},
        {"[Word Count] 9 (0x09) word(s)", 118, 1, 42, 42, 3, 2},
        {"[Word Parameters]", 55, 1, 43, 60, 3, 2},
        {"  0x1101 0x1102 0x1103 0x1104 0x1105 0x1106 0x1107 0x1108 ", 118, 2, 43, 58, 3, 2},
        {"  0x1109 ", 118, 2, 59, 60, 3, 2},
        {"[Byte Count] 3 (0x0003) byte(s)", 118, 1, 61, 62, 3, 2},
        {"[Byte Parameters]", 55, 1, 63, 65, 3, 2},
        {"0000  AA BB CC                                           ...", 118, 2, 63, 65, 3, 2},
    };
    EXPECT_EQ(command, expected);
    EXPECT_EQ(d.ctx().innermost(), 1);  // the header's banner
    EXPECT_EQ(lines[1].text.substr(0, 14), "--- SMB Header");
}

TEST(SmbCommand, TwoByteBlockIsOneHexLineWithoutBanner) {
    const auto lines = Decode(header({.command = 0x72}) + Bytes{0x00, 0x05});
    const auto tail = display::From(lines, "[TID]");
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[1], Separator());
    EXPECT_EQ(tail[2], (Line{"0000  00 05                                              ..", 118, 1,
                             42, 43, 3, 2}));
}

TEST(SmbCommand, FirstCommandIsTheInnermostHeader) {
    const Bytes message = header({.command = 0x71}) + block({}, {});
    display::Decoding d(frames::filler(kAt) + message, kAt);
    protodec::SmbOutput(d.ctx(), d.rest());
    const auto lines = d.lines();
    ASSERT_GT(lines.size(), 25u);
    EXPECT_EQ(lines[static_cast<size_t>(d.ctx().innermost())].text,
              Banner("SMB_TreeDisconnect (Client)"));
}

class SmbOutOfMemory : public ::testing::Test {
  protected:
    void TearDown() override { protodec::testing::FailLineAllocationsAfter(-1); }
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(SmbOutOfMemory, ALineThatCannotBeMadeEndsTheMessage) {
    // Memory runs out at every allocation in turn (a line is a text, then a record). Every try
    // after that fails again and is reported, so a decoder that stops at once shows at most
    // two reports: the failed line, or a shared line maker's line and the decoder's next own.
    for (const Bytes& message : {sessionSetupAndTreeConnect(), negotiateRequest(),
                                 lockingAndXLarge(), ntCreateResponse()}) {
        const size_t all = Decode(message).size();
        for (size_t cut = 0; cut < 2 * all; ++cut) {
            presenter_.clear();
            protodec::testing::FailLineAllocationsAfter(static_cast<int>(cut));
            const auto lines = Decode(message);
            protodec::testing::FailLineAllocationsAfter(-1);
            EXPECT_EQ(lines.size(), cut / 2);
            EXPECT_GE(presenter_.shown().size(), 1u);
            EXPECT_LE(presenter_.shown().size(), 2u) << "cut " << cut;
        }
    }
}

}  // namespace
