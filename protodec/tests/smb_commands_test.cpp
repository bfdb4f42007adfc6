#include <gtest/gtest.h>

#include "smb_messages.h"

namespace {

using display::Banner;
using display::Line;
using display::Separator;
using namespace smb;

using Texts = std::vector<std::string>;

constexpr uint32_t kBannerImage = 55, kField = 118, kBlue = 3, kGreen = 2;

Line field(const std::string& text, int32_t first, int32_t last, uint32_t level = 1) {
    return {text, kField, level, first, last, kBlue, kGreen};
}
Line heading(const std::string& text, int32_t first, int32_t last) {
    return {text, kBannerImage, 1, first, last, kBlue, kGreen};
}

// The lines of the first command, from its banner on.
std::vector<Line> commandLines(const Bytes& message) {
    const auto lines = Decode(message);
    const auto tail = display::From(lines, "[TID]");
    return {tail.begin() + 2, tail.end()};
}

TEST(SmbNegotiate, RequestListsItsDialects) {
    const std::vector<Line> expected = {
        {Banner("SMB_Negotiate (Client)"), kBannerImage, 0, 42, 102, kBlue, kGreen},
        field("[Word Count] 0 (0x00) word(s)", 42, 42),
        field("[Byte Count] 58 (0x003A) byte(s)", 43, 44),
        field("[Buffer Format] 2 (Dialect)", 45, 45),
        field("[Dialect Index 0] PC NETWORK PROGRAM 1.0", 46, 68),
        field("[Dialect Index 1] LANMAN1.0", 70, 79),
        field("[Dialect Index 2] LM1.2X002", 81, 90),
        field("[Dialect Index 3] NT LM 0.12", 92, 102),
    };
    EXPECT_EQ(commandLines(negotiateRequest()), expected);
}

TEST(SmbNegotiate, NtReplyWithExtendedSecurityShowsTheBlobAsData) {
    const auto lines = commandLines(negotiateNtResponse(true));
    const Texts tail(Texts{"[System Time] 09/09/2001 01:46:40", "[Server Time Zone] 0 (0x0000)",
                           "[Encryption Key length] 0 byte(s)"});
    EXPECT_EQ(TextsFrom(lines, "[System Time]", 3), tail);
    const auto data = display::From(lines, "---[Data] 26 (0x001A) byte(s)");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].image, kBannerImage);
    EXPECT_EQ(data[0].level, 1u);
    EXPECT_EQ(data[0].first, 79);
    for (const auto& line : lines) {
        EXPECT_EQ(line.text.find("[Domain Name]"), std::string::npos);
        EXPECT_EQ(line.text.find("[Data Length]"), std::string::npos);
    }
}

TEST(SmbNegotiate, NtReplyWithKeyShowsTheDomain) {
    const auto lines = commandLines(negotiateNtResponse(false));
    EXPECT_EQ(TextsFrom(lines, "[Encryption Key length]", 5),
              (Texts{"[Encryption Key length] 8 byte(s)", "[Data Length] 22 (0x0016) byte(s)",
                     "[Encryption Key] 8 (0x0008) byte(s)",
                     "0000  01 02 03 04 05 06 07 08                            ........",
                     "[Domain Name] DOMAIN"}));
    EXPECT_EQ(display::From(lines, "[Domain Name]")[0], field("[Domain Name] DOMAIN", 87, 100));
}

// Thirteen words: every field at its place in the reply, the time's 2-second units counted.
TEST(SmbNegotiate, LanmanReplyFieldsFollowTheWordLayout) {
    const std::vector<Line> expected = {
        {Banner("SMB_Negotiate (Server)"), kBannerImage, 0, 42, 88, kBlue, kGreen},
        field("[Word Count] 13 (0x0D) word(s)", 42, 42),
        field("[Dairect Index] 1 (0x0001)", 43, 44),
        field("[Security Mode] 0x03 [share=0/user=1] 1 [challeng/response authentication] 1", 45,
              46),
        field("[Max Buffer Size] 4356 (0x1104) byte(s)", 47, 48),
        field("[Max Mpx Count] 2", 49, 50),
        field("[Max Nor Vcs] 1", 51, 52),
        field("[Raw Mode] 0x0003 [Read Raw] 1 [Write Raw] 1", 53, 54),
        field("[Session Key] 0x11223344", 55, 58),
        field("[Serve Time] 13:45:30", 59, 60),
        field("[Serve Date] 2003/07/15", 61, 62),
        field("[Server Time Zone] 65100", 63, 64),
        field("[Encryption Key Length] 8 byte(s)", 65, 66),
        field("[Byte Count] 18 (0x0012) byte(s)", 69, 70),
        heading("[Encryption Key] 8 (0x0008) byte(s)", 71, 78),
        field("0000  01 02 03 04 05 06 07 08                            ........", 71, 78, 2),
        field("[Domain Name] WORKGROUP", 79, 88),
    };
    EXPECT_EQ(commandLines(negotiateLanmanResponse()), expected);
    // A control byte in an 8-bit string shows as one blank.
    Bytes control = negotiateLanmanResponse();
    control[control.size() - 9] = '\n';
    EXPECT_EQ(display::From(commandLines(control), "[Domain Name]")[0],
              field("[Domain Name] W RKGROUP", 79, 88));
}

TEST(SmbNegotiate, ReplyOfUnknownWordCountShowsItsCountAndADump) {
    const auto lines = commandLines(negotiateResponseOfFiveWords());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].text, "[Word Count] 5 (0x05) word(s)");
    EXPECT_EQ(lines[2], Separator());
    EXPECT_EQ(lines[3].text.substr(0, 28), "---[Data] 3 (0x0003) byte(s)");
    EXPECT_EQ(lines[3].first, 57);
}

TEST(SmbSessionSetup, ChainedTreeConnectFollowsAfterItsOwnSeparator) {
    const Bytes message = sessionSetupAndTreeConnect();
    display::Decoding d(frames::filler(kAt) + message, kAt);
    protodec::SmbOutput(d.ctx(), d.rest());
    const auto lines = d.lines();
    const auto setup = display::From(lines, Banner("SMB_SessionSetupAndX (Client)"));
    EXPECT_EQ(lines[static_cast<size_t>(d.ctx().innermost())].text,
              Banner("SMB_SessionSetupAndX (Client)"));
    EXPECT_EQ(TextsFrom(setup, "[Byte Count]", 9),
              (Texts{"[Byte Count] 51 (0x0033) byte(s)", "[ANSI Password] 24 (0x0018) byte(s)",
                     "0000  A1 A1 A1 A1 A1 A1 A1 A1 - A1 A1 A1 A1 A1 A1 A1 A1  ................",
                     "0010  A1 A1 A1 A1 A1 A1 A1 A1                            ........",
                     "[Unicode Password] None", "[Account] GUEST", "[Primary Domain] WORKGROUP",
                     "[Native OS] Unix", "[Native LAN Manager] Samba"}));
    EXPECT_EQ(display::From(setup, "[Unicode Password]")[0],
              (Line{"[Unicode Password] None", kField, 1, 0, 0, 0, 0}));
    const std::vector<Line> tree = {
        Separator(),
        {Banner("SMB_TreeConnectAndX (Client)"), kBannerImage, 0, 122, 153, kBlue, kGreen},
        field("[Word Count] 4 (0x04) word(s)", 122, 122),
        heading("[Flags] 0x0008", 127, 128),
        field("    [bit0] disconnect Tid = 0", 127, 128, 2),
        field("[Encryption Key Length] 1 byte(s)", 129, 130),
        field("[Byte Count] 21 (0x0015) byte(s)", 131, 132),
        heading("[Encryption Key] 1 (0x0001) byte(s)", 133, 133),
        field("0000  00                                                 .", 133, 133, 2),
        field("[Path] \\\\SERVER\\IPC$", 134, 147),
        field("[Service] ?????", 148, 153),
    };
    const auto after = display::From(setup, "[Native LAN Manager]");
    EXPECT_EQ(std::vector<Line>(after.begin() + 1, after.end()), tree);
}

TEST(SmbSessionSetup, LanmanStringsStartRightAfterAnOddKey) {
    EXPECT_EQ(
        TextsFrom(commandLines(sessionSetupLanman()), "[Encryption Key]", 6),
        (Texts{"[Encryption Key] 3 (0x0003) byte(s)",
               "0000  0A 0B 0C                                           ...", "[Account] USER",
               "[Primary Domain] DOM", "[Native OS] OS/2", "[Native LAN Manager] LM"}));
}

TEST(SmbSessionSetup, UnicodeStringsFromTheEvenOffsetAfterThePasswords) {
    const auto lines = commandLines(sessionSetupUnicode());
    EXPECT_EQ(TextsFrom(lines, "[ANSI Password]", 1), Texts{"[ANSI Password] None"});
    const auto os = display::From(lines, "[Native OS]");
    ASSERT_EQ(os.size(), 2u);
    EXPECT_EQ(os[0], field("[Native OS] Windows 2000", 76, 101));
    EXPECT_EQ(os[1], field("[Native LAN Manager] Windows 2000 5.0", 102, 135));
}

TEST(SmbSessionSetup, RequestOfElevenWordsIsHexLines) {
    Bytes message = sessionSetupLanman();
    message[32] = 11;
    const auto lines = commandLines(message);
    const Texts expected = {
        Banner("SMB_SessionSetupAndX (Client)"),
        "0000  0B FF 00 00 00 04 11 02 - 00 01 00 55 00 00 00 03  ...........U....",
        "0010  00 00 00 00 00 14 00 0A - 0B 0C 55 53 45 52 00 44  ..........USER.D",
        "0020  4F 4D 00 4F 53 2F 32 00 - 4C 4D 00                 OM.OS/2.LM.",
    };
    Texts got;
    for (const auto& line : lines)
        got.push_back(line.text);
    EXPECT_EQ(got, expected);
}

TEST(SmbSessionSetup, ReplyShowsBlobThenAlignedStrings) {
    const auto lines = commandLines(sessionSetupResponseBlob());
    EXPECT_EQ(
        TextsFrom(lines, "[Security Blob Length]", 7),
        (Texts{"[Security Blob Length] 8 (0x0008) byte(s)", "[Byte Count] 51 (0x0033) byte(s)",
               "[Security Blob] 8 (0x0008) byte(s)",
               "0000  60 67 6E 75 7C 83 8A 91                            `gnu|...",
               "[Native OS] Unix", "[Native LAN Manager] Samba", "[Primary Domain] WORKGROUP"}));
    EXPECT_EQ(display::From(lines, "[Native OS]")[0], field("[Native OS] Unix", 62, 71));
    EXPECT_EQ(TextsFrom(commandLines(sessionSetupResponseAscii()), "[Request Mode]", 6),
              (Texts{"[Request Mode] 0x0001", "    [bit0] logged in as GUEST = 1",
                     "[Byte Count] 25 (0x0019) byte(s)", "[Native OS] Unix",
                     "[Native LAN Manager] Samba 2.2", "[Primary Domain] WORKGROUP"}));
}

TEST(SmbNtCreate, FileNameStartsBehindTheByteCountOrOnTheNextEvenOffset) {
    EXPECT_EQ(display::From(commandLines(ntCreateRequest(false)), "[File Name] ")[0],
              field("[File Name] \\a.txt", 93, 99));
    EXPECT_EQ(display::From(commandLines(ntCreateRequest(true)), "[File Name] ")[0],
              field("[File Name] \\a.txt", 94, 107));
    EXPECT_EQ(TextsFrom(commandLines(ntCreateRequest(false)), "[Create Disposition]", 1),
              Texts{"[Create Disposition] 0x00000001 (CREATE_NEW)"});
}

TEST(SmbNtCreate, ReplyShowsItsFileTimes) {
    const auto lines = commandLines(ntCreateResponse(0x01C138D144FF8000ull));
    const std::vector<Line> times = {
        field("[Creation Time] 09/09/2001 01:46:40", 54, 61),
        field("[Last Accessed Time] 00/00/0000 00:00:00", 62, 69),
        field("[Last Written Time] 00/00/0000 00:00:00", 70, 77),
        field("[Last Changed Time] 00/00/0000 00:00:00", 78, 85),
    };
    const auto from = display::From(lines, "[Creation Time]");
    EXPECT_EQ(std::vector<Line>(from.begin(), from.begin() + 4), times);
    EXPECT_EQ(TextsFrom(lines, "[Word Count]", 6),
              (Texts{"[Word Count] 34 (0x22) word(s)", "[Oplock] 0 (No oplock granted)",
                     "[File Handle] 0x4007", "[Create Action] 0x00000001",
                     "    [bit4] Create = 0 (Fail if it does not exist)",
                     "    [bit1-0] Open = 1 (Open file if it exists)"}));
    EXPECT_EQ(TextsFrom(lines, "[Allocation Size]", 6),
              (Texts{"[Allocation Size] 0x0000000000001000 byte(s)",
                     "[End of File] 0x0000000000000064 byte(s)",
                     "[File Type] 0 (Disk file or directory)", "[Device State] 0x0000",
                     "[Is Directory] 0x00 (Not a Directory)", "[Byte Count] 0 (0x0000) byte(s)"}));
    // A time the conversion refuses keeps its line, in hexadecimal.
    EXPECT_EQ(
        TextsFrom(commandLines(ntCreateResponse(0xFFFFFFFFFFFFFFFFull)), "[Creation Time]", 1),
        Texts{"[Creation Time] 0xFFFFFFFFFFFFFFFF"});
}

TEST(SmbLockingAndX, LargeFileRangesUnderTheirHeadings) {
    const std::vector<Line> expected = {
        heading("[LargeFile Unlocking Range Format - 1]", 61, 80),
        field("[Pid] 0x1234", 61, 80, 2),
        field("[OffsetHigh] 0x0001", 61, 80, 2),
        field("[OffsetLow] 0x10000000", 61, 80, 2),
        field("[LengthHigh] 0x0000", 61, 80, 2),
        field("[LengthLow] 0x0100", 61, 80, 2),
        heading("[LargeFile Locking Range Format - 1]", 81, 100),
        field("[Pid] 0x1234", 81, 100, 2),
        field("[OffsetHigh] 0x0002", 81, 100, 2),
        field("[OffsetLow] 0x20000000", 81, 100, 2),
        field("[LengthHigh] 0x0000", 81, 100, 2),
        field("[LengthLow] 0x0200", 81, 100, 2),
    };
    const auto lines = commandLines(lockingAndXLarge());
    EXPECT_EQ(display::From(lines, "[LargeFile"), expected);
    EXPECT_EQ(TextsFrom(lines, "[LockType]", 2),
              (Texts{"[LockType] 0x10 (Large file locking format)", "[Oplock Level] 0"}));
}

TEST(SmbLockingAndX, RangesStopWithTheByteCount) {
    const auto lines = commandLines(lockingAndXSmall(500, 500));
    int headings = 0;
    for (const auto& line : lines)
        headings += line.text.rfind("[Unlocking Range Format", 0) == 0 ||
                    line.text.rfind("[Locking Range Format", 0) == 0;
    EXPECT_EQ(headings, 3);
    EXPECT_EQ(TextsFrom(commandLines(lockingAndXSmall(1, 2)), "[Locking Range Format - 2]", 4),
              (Texts{"[Locking Range Format - 2]", "[Pid] 0x101",
                     "[File Offset] 4096 (0x00001000) byte(s)",
                     "[Data Length] 32 (0x00000020) byte(s)"}));
}

TEST(SmbTransaction, Transaction2NamesItsSubcommand) {
    const std::vector<Line> expected = {
        field("[Setup Count] 1 word(s)", 69, 69),
        field("[Subcommand] 0x0001 (FIND_FIRST2)", 71, 72),
        field("[Byte Count] 18 (0x0012) byte(s)", 73, 74),
        heading("[Parameter] 15 (0x000F) byte(s)", 78, 92),
        field("0000  16 00 00 02 06 00 04 01 - 00 00 00 00 5C 2A 00     ............\\*.", 78, 92,
              2),
    };
    const auto lines = commandLines(transaction2FindFirst());
    EXPECT_EQ(lines[0].text, Banner("SMB_Transaction2 (Client)"));
    EXPECT_EQ(display::From(lines, "[Setup Count]"), expected);
    EXPECT_EQ(TextsFrom(lines, "[Timeout]", 4),
              (Texts{"[Timeout] 0 (0x00000000) msec", "[Parameter Count] 15 (0x000F) byte(s)",
                     "[Prameter Offset] 68 (0x0044) byte(s)", "[Byte Count] 0 (0x0000) byte(s)"}));
}

TEST(SmbTransaction, NamedPipeTransactionShowsNameSetupAndData) {
    const auto lines = commandLines(transactionNamedPipe());
    EXPECT_EQ(
        TextsFrom(lines, "[Setup Count]", 6),
        (Texts{"[Setup Count] 2 word(s)", "[Setup Word 0] 0x0026", "[Setup Word 1] 0x4000",
               "[Byte Count] 11 (0x000B) byte(s)", "[Transaction Function Code] \\PIPE\\",
               "---[Data] 4 (0x0004) byte(s) --------------------------------- ASCII ------"}));
    const auto reply = commandLines(transactionResponse());
    EXPECT_EQ(reply[0].text, Banner("SMB_Transaction2 (Server)"));
    EXPECT_EQ(TextsFrom(reply, "[Setup Count]", 4),
              (Texts{"[Setup Count] 1 (0x0001) word(s)", "[Setup Word 0] 0x1234",
                     "[Parameter] 2 (0x0002) byte(s)",
                     "0000  07 00                                              .."}));
}

TEST(SmbNtTransact, NotifyRequestAndReplyWithItsDataDump) {
    EXPECT_EQ(TextsFrom(commandLines(ntTransactNotify()), "[Function Code]", 5),
              (Texts{"[Function Code] 0x0004 (Notify)", "[Cmpletion Filter] 0x00000017",
                     "    [bit11] Stream Write = 0", "    [bit10] Stream Size Change = 0",
                     "    [bit9] Stream Name Change = 0"}));
    const auto reply = commandLines(ntTransactResponse());
    const auto tail = display::From(reply, "[Byte Count]");
    ASSERT_EQ(tail.size(), 6u);
    EXPECT_EQ(tail[1], field("[Parameters] 4 (0x0004) byte(s)", 82, 85));
    EXPECT_EQ(tail[3], Separator());
    EXPECT_EQ(tail[4].text.substr(0, 28), "---[Data] 2 (0x0002) byte(s)");
    EXPECT_EQ(tail[4].first, 86);
}

TEST(SmbReadAndX, ReplyEndsWithADumpOrItsChainedCommand) {
    const auto alone = commandLines(readAndXResponse(false));
    EXPECT_EQ(
        TextsFrom(alone, "[Data Compaction Mode]", 5),
        (Texts{"[Data Compaction Mode] 0x0000", "[Data Length] 6 (0x0006) byte(s)",
               "[Data Offset] 60 (0x003C) byte(s)", "[Byte Count] 7 (0x0007) byte(s)",
               "---[Data] 6 (0x0006) byte(s) --------------------------------- ASCII ------"}));
    EXPECT_EQ(display::From(alone, "[Byte Count]")[0],
              field("[Byte Count] 7 (0x0007) byte(s)", 67, 68));
    const auto tail = display::From(alone, "0000  68 65");
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_EQ(tail[1], Separator());
    EXPECT_EQ(tail[2].first, 76);  // what follows the block

    const auto chained = commandLines(readAndXResponse(true));
    const auto next = display::From(chained, "0000  68 65");
    ASSERT_EQ(next.size(), 5u);
    EXPECT_EQ(next[1], Separator());
    EXPECT_EQ(next[2],
              (Line{Banner("SMB_Close (Server)"), kBannerImage, 0, 76, 78, kBlue, kGreen}));
}

// An AndX offset that does not lie behind the block inside the message ends the chain with a
// dump of what follows the block.
TEST(SmbAndX, OffsetThatDoesNotMoveForwardEndsTheChain) {
    for (uint16_t offset :
         {uint16_t{0}, uint16_t{20}, uint16_t{32}, uint16_t{38}, uint16_t{42}, uint16_t{0xFFFF}}) {
        const auto lines = commandLines(andXBackwards(offset));
        ASSERT_EQ(lines.size(), 6u) << offset;
        EXPECT_EQ(lines[0].text, Banner("SMB_LogOffAndX (Server)"));
        EXPECT_EQ(lines[3], Separator());
        EXPECT_EQ(lines[4].text.substr(0, 28), "---[Data] 3 (0x0003) byte(s)");
        EXPECT_EQ(lines[4].first, 49);
    }
    // Pointing at the first byte behind the block decodes what is there: a block too short
    // for its decoder.
    const auto forward = commandLines(andXBackwards(39));
    ASSERT_EQ(forward.size(), 6u);
    EXPECT_EQ(forward[3], Separator());
    EXPECT_EQ(forward[4].text, Banner("SMB_LogOffAndX (Server)"));
    EXPECT_EQ(forward[5],
              field("0000  01 02 03                                           ...", 49, 51));
}

TEST(SmbDates, SecondsSince1970CountLeapYears) {
    struct Case {
        Bytes message;
        const char* prefix;
        const char* line;
    };
    const Case cases[] = {
        {closeRequest(951782400), "[Last Write]", "[Last Write] 02/29/2000 00:00:00"},
        {closeRequest(1104537598), "[Last Write]", "[Last Write] 12/31/2004 23:59:58"},
        {closeRequest(0), "[Last Write]", "[Last Write] 0x00000000"},
        {closeRequest(0xFFFFFFFF), "[Last Write]", "[Last Write] 0xFFFFFFFF"},
        {openAndXRequest(), "[Created]", "[Created] 02/29/2000 00:00:00"},
        {queryInformationResponse(951782400, 10), "[Last Write]",
         "[Last Write] 02/29/2000 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextsFrom(commandLines(c.message), c.prefix, 1), Texts{c.line});
}

TEST(SmbQueryInformation, ReplyByteCountFollowsTheTenWords) {
    const auto lines = commandLines(queryInformationResponse(951782400, 10));
    EXPECT_EQ(display::From(lines, "[Byte Count]")[0],
              field("[Byte Count] 0 (0x0000) byte(s)", 63, 64));
    // The last write is shown only for a file with a size.
    const auto empty = commandLines(queryInformationResponse(951782400, 0));
    EXPECT_EQ(TextsFrom(empty, "    [bit0]", 2),
              (Texts{"    [bit0] Read Only = 1", "[File Size] 0 (0x00000000) byte(s)"}));
}

TEST(SmbQueryInformation2, DosTimesInTwoSecondUnits) {
    EXPECT_EQ(
        TextsFrom(commandLines(queryInformation2Response()), "[Created]", 5),
        (Texts{"[Created] 02/03/2001 04:05:06", "[Last Accessed Time] 00/00/0000 00:00:00",
               "[Last Written Time] 1999/12/31 23:59:58", "[End of File] 1000 (0x000003E8) byte(s)",
               "[Allocation Size] 4096 (0x00001000) byte(s)"}));
}

TEST(SmbSendMessage, NamesAndTheDataBlockWithItsLengthLowByteFirst) {
    const std::vector<Line> expected = {
        field("[Buffer Format] 4 (ASCII)", 45, 45),
        field("[Originator Name] ALICE", 46, 51),
        field("[Buffer Format] 4 (ASCII)", 52, 52),
        field("[Destination Name] BOB", 53, 56),
        field("[Buffer Format] 1 (Data block)", 57, 57),
        field("[Data Length] 3 (0x0003) byte(s)", 58, 59),
        {"---[Data] 3 (0x0003) byte(s) --------------------------------- ASCII ------",
         kBannerImage, 1, 60, 62, kBlue, kGreen},
        field("0000  48 69 21                                           Hi!", 60, 62, 2),
    };
    EXPECT_EQ(display::From(commandLines(sendMessage()), "[Buffer Format]"), expected);
}

TEST(SmbRename, NewNameFollowsItsBufferFormat) {
    EXPECT_EQ(
        TextsFrom(commandLines(renameRequest()), "[Old File Name]", 3),
        (Texts{"[Old File Name] OLD.TXT", "[Buffer Format] 4 (ASCII)", "[New File Name] NEW.TXT"}));
}

TEST(SmbTreeConnect, ReplyServiceAndNativeFileSystem) {
    const auto lines = commandLines(treeConnectResponseUnicode());
    EXPECT_EQ(TextsFrom(lines, "[Optional Support]", 6),
              (Texts{"[Optional Support] 0x0001", "    [bit1] share is in dfs = 0",
                     "    [bit0] support search bits = 1", "[Byte Count] 15 (0x000F) byte(s)",
                     "[Service] IPC", "[Native File System] NTFS"}));
}

TEST(SmbOpenAndX, ReplyShowsThePipeState) {
    EXPECT_EQ(
        TextsFrom(commandLines(openAndXResponse()), "[IPC State]", 9),
        (Texts{"[IPC State] 0x85FF", "    [bit31] Blocking = 1 (Reads/writes return immediately) ",
               "    [bit30] EndPoint = 0 (Consumer end of pipe) ",
               "    [bit11-10] PipeType = 1 (Message pipe)",
               "    [bit9-8] ReadMode = 1 (Messages are to be read from the pipe) ",
               "    [bit7-0] Icount = 255 ", "[Action] 0x8001",
               "    [bit4] Create = 0 (Fail if it does not exist)",
               "    [bit1-0] Open = 1 (Open file if it exists)"}));
}

TEST(SmbWriteAndX, DataAreaFromTheDataOffset) {
    const auto lines = commandLines(writeAndXRequest(14));
    EXPECT_EQ(TextsFrom(lines, "[Data Length]", 4),
              (Texts{"[Data Length] 4 (0x00000004) byte(s)", "[Data Offset] 63 (0x003F) byte(s)",
                     "[32bits Offset High] 0x00000001", "[Byte Count] 4 (0x0004) byte(s)"}));
    EXPECT_EQ(display::From(lines, "0000  64 61 74 61")[0].first, 73);
}

}  // namespace
