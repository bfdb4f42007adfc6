#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/line_store.h"
#include "display_lines.h"
#include "frames.h"
#include "win_testing/scripted_presenter.h"

namespace {

using display::Line;
using frames::Bytes;
using frames::operator+;
using namespace protodec;

Bytes counting(size_t count, uint8_t first = 0) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

using display::Decoding;

constexpr LineAttrs kField = kDataLinkStyle.field(kNoRange);

TEST(HexOutputTest, TwentyBytesMakeTwoLines) {
    const auto lines = display::Hex(counting(20));
    const std::vector<Line> want = {
        {"0000  00 01 02 03 04 05 06 07 - 08 09 0A 0B 0C 0D 0E 0F  ................", 0, 0, 0, 0, 0,
         0},
        {"0010  10 11 12 13                                        ....", 0, 0, 0, 0, 0, 0},
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(lines[1].text.size(), 57u + 4);
}

TEST(HexOutputTest, LineShapesByByteCount) {
    EXPECT_EQ(display::Hex(counting(8, 0x41))[0].text,
              "0000  41 42 43 44 45 46 47 48                            ABCDEFGH");
    EXPECT_EQ(display::Hex(counting(9, 0x41))[0].text,
              "0000  41 42 43 44 45 46 47 48 - 49                       ABCDEFGHI");
    EXPECT_TRUE(display::Hex({}).empty());
}

TEST(DataDumpTest, DumpLinesCoverTheirBytes) {
    for (size_t size : {16u, 17u, 46u}) {
        Decoding d(counting(100), 20);
        ASSERT_TRUE(AddDataDump(d.ctx(), d.rest().sub(0, size)));
        const auto lines = d.lines();
        ASSERT_EQ(lines.size(), 2 + (size + 15) / 16) << size;
        EXPECT_EQ(lines[0], display::Separator());
        EXPECT_EQ(lines[1].first, 20);
        EXPECT_EQ(lines[1].last, static_cast<int32_t>(20 + size - 1));
        EXPECT_EQ(lines[2].first, 20);
        EXPECT_EQ(lines.back().last, static_cast<int32_t>(20 + size - 1));
        EXPECT_EQ(lines.back().text.substr(0, 4), size == 46   ? "0020"
                                                  : size == 17 ? "0010"
                                                               : "0000");
    }
    Decoding empty(counting(10), 10);
    EXPECT_TRUE(AddDataDump(empty.ctx(), empty.rest()));
    EXPECT_TRUE(empty.lines().empty());
}

TEST(DataDumpTest, BannerNamesTheCharacterCodeFromColumn62) {
    const char* names[] = {" ASCII ", " SJIS ", " JIS ", " Unicode ", " EUC ", " EBCDIC "};
    for (int code = CHARCODE_ASCII; code <= CHARCODE_EBCDIC; ++code) {
        Decoding d(counting(30), 0, code);
        AddDataDump(d.ctx(), d.rest());
        const std::string banner = d.lines()[1].text;
        EXPECT_EQ(banner.size(), 75u);
        EXPECT_EQ(banner.substr(0, 30), "---[Data] 30 (0x001E) byte(s) ");
        EXPECT_EQ(banner.substr(62, std::string(names[code]).size()), names[code]);
    }
}

TEST(DataDumpTest, DataBlockTakesTheCallersImageLevelAndColours) {
    Decoding d(counting(40), 10);
    ASSERT_TRUE(AddDataBlock(d.ctx(), d.rest().sub(4, 20), kPppStyle.subHeading(kNoRange)));
    const auto lines = d.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.substr(0, 30), "---[Data] 20 (0x0014) byte(s) ");
    EXPECT_EQ(lines[0], (Line{lines[0].text, 13, 1, 14, 33, 5, 9}));
    EXPECT_EQ(lines[1], (Line{lines[1].text, 76, 2, 14, 29, 5, 9}));
    EXPECT_EQ(lines[2], (Line{lines[2].text, 76, 2, 30, 33, 5, 9}));
}

TEST(TitleLineTest, BannerIsSeventyFiveCharacters) {
    Decoding d(counting(4));
    AddTitleLine(d.ctx(), kIpv4Style.banner(kNoRange), "IP Header [%u.%u.%u.%u]", 1, 2, 3, 4);
    std::string title(70, 'x');
    AddTitleLine(d.ctx(), kIpv4Style.banner(kNoRange), "%s", title.c_str());
    title += "yz";
    AddTitleLine(d.ctx(), kIpv4Style.banner(kNoRange), "%s", title.c_str());
    const std::string tooLong(200, 'w');
    AddTitleLine(d.ctx(), kIpv4Style.banner(kNoRange), "[%u] %s", 7u, tooLong.c_str());
    AddTitleLine(d.ctx(), kIpv4Style.banner(kNoRange), "");
    const auto lines = d.lines();
    EXPECT_EQ(lines[0].text, "--- IP Header [1.2.3.4] " + std::string(51, '-'));
    EXPECT_EQ(lines[1].text, "--- " + std::string(70, 'x') + " ");
    EXPECT_EQ(lines[2].text, "--- " + title + " ");
    EXPECT_EQ(lines[3].text, "--- [7] " + std::string(119, 'w') + " ");
    EXPECT_EQ(lines[4].text, "---  " + std::string(70, '-'));
    EXPECT_EQ(lines[0].image, 47u);
}

TEST(FieldLineTest, SharedFieldLines) {
    Decoding d(counting(4));
    auto& ctx = d.ctx();
    AddSourcePortLine(ctx, kField, 80, 6);
    AddDestinationPortLine(ctx, kField, 520, 17);
    AddDestinationPortLine(ctx, kField, 40000, 6);
    AddHeaderLengthLine(ctx, kField, 20);
    AddDataLengthLine(ctx, kField, 0x1234);
    AddDataLength32Line(ctx, kField, 70000);
    AddDataOffsetLine(ctx, kField, 32);
    AddIdLine(ctx, kField, 0x04D2);
    AddSequenceNoLine(ctx, kField, 7);
    AddFrameLengthLine(ctx, kIpv4Style.field(ctx.at(2, 3)), 46);
    const auto lines = d.lines();
    const std::vector<std::string> want = {
        "[Source Port] 80 (WWW)",
        "[Destination Port] 520 (ROUTER)",
        "[Destination Port] 40000 ",
        "[Header Length] 20 (0x14) byte(s)",
        "[Data Length] 4660 (0x1234) byte(s)",
        "[Data Length] 70000 (0x00011170) byte(s)",
        "[Data Offset] 32 (0x0020) byte(s)",
        "[ID] 1234 (0x04D2)",
        "[Sequence No] 7 (0x0007)",
        "[Frame Length] 46 (0x002E) byte(s)",
    };
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i].text, want[i]);
    EXPECT_EQ(lines.back(), (Line{want.back(), 110, 1, 2, 3, 4, 9}));
}

TEST(FieldLineTest, TextsAreCutAt128Characters) {
    Decoding d(counting(4));
    const std::string longText(300, 'a');
    AddLine(d.ctx(), kField, "[Long] %s", longText.c_str());
    EXPECT_EQ(d.lines()[0].text, "[Long] " + std::string(121, 'a'));
}

TEST(RangeTest, RangesCountFromTheCurrentOffsetAndStopAtTheFrameEnd) {
    Decoding d(counting(40), 30);
    EXPECT_EQ(d.ctx().at(2, 3).first, 32);
    EXPECT_EQ(d.ctx().at(2, 3).last, 33);
    EXPECT_EQ(d.ctx().at(0, 19).last, 39);
    EXPECT_EQ(d.ctx().at(10, 12).last, 0);  // starts past the end: no range
    const tw::FrameView rest = d.ctx().handOver(d.rest(), 8);
    EXPECT_EQ(d.ctx().offset(), 38u);
    EXPECT_EQ(rest.size(), 2u);
    d.ctx().handOver(rest, 20);
    EXPECT_EQ(d.ctx().offset(), 40u);
}

TEST(TextFieldTest, TextStopsAtItsNulWhichTheRangeCovers) {
    Decoding d(text(std::string("xxHOST\0junk", 11)), 2);
    EXPECT_EQ(AddTextFieldLines(d.ctx(), kField, "[Name] ", d.rest(), 64), 4);
    EXPECT_EQ(d.lines(), (std::vector<Line>{{"[Name] HOST", 75, 1, 2, 6, 4, 9}}));
}

TEST(TextFieldTest, ControlBytesBecomeOneBlankEach) {
    Decoding d(text(std::string("A\r\n\x7F\x01\xE9", 6)));
    EXPECT_EQ(AddTextFieldLines(d.ctx(), kField, "[Name] ", d.rest(), 6), 6);
    EXPECT_EQ(d.lines(), (std::vector<Line>{{"[Name] A    \xE9", 75, 1, 0, 5, 4, 9}}));
    Decoding chars(text("A\tB"));
    ASSERT_TRUE(AddCharFieldLines(chars.ctx(), kField, "[Option] ", chars.rest(), 3));
    EXPECT_EQ(chars.lines()[0].text, "[Option] A B");
}

TEST(TextFieldTest, LongTextWrapsBehindBlanks) {
    // Label of 7 characters: 68 characters a line.
    const std::string body(100, 'q');
    Decoding d(text(body));
    EXPECT_EQ(AddTextFieldLines(d.ctx(), kField, "[Name] ", d.rest(), 100), 100);
    const auto lines = d.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[Name] " + std::string(68, 'q'));
    EXPECT_EQ(lines[1].text, std::string(7, ' ') + std::string(32, 'q'));
    EXPECT_EQ(lines[0].last, 67);
    EXPECT_EQ(lines[1].first, 68);
    EXPECT_EQ(lines[1].last, 99);
}

TEST(TextFieldTest, EdgeCounts) {
    Decoding exact(text(std::string(68, 'q') + std::string(1, '\0') + "tail"));
    EXPECT_EQ(AddTextFieldLines(exact.ctx(), kField, "[Name] ", exact.rest(), 80), 68);
    ASSERT_EQ(exact.lines().size(), 1u);
    EXPECT_EQ(exact.lines()[0].last, 68);  // the NUL behind a full line

    Decoding none(text("abc"));
    EXPECT_EQ(AddTextFieldLines(none.ctx(), kField, "[Name] ", none.rest(), 0), 0);
    EXPECT_TRUE(none.lines().empty());

    Decoding cut(text("abc"));  // the count runs past the frame
    EXPECT_EQ(AddTextFieldLines(cut.ctx(), kField, "[Name] ", cut.rest(), 64), 3);
    EXPECT_EQ(cut.lines(), (std::vector<Line>{{"[Name] abc", 75, 1, 0, 2, 4, 9}}));
}

TEST(CharFieldTest, CharactersAsTheyStandWithANulEndingTheVisibleText) {
    Decoding d(text(std::string("AB\0CD", 5) + std::string(70, 'z')));
    ASSERT_TRUE(AddCharFieldLines(d.ctx(), kField, "[Option] ", d.rest(), 75));
    const auto lines = d.lines();
    ASSERT_EQ(lines.size(), 2u);  // 9-character label: 66 a line
    EXPECT_EQ(lines[0], (Line{"[Option] AB", 75, 1, 0, 65, 4, 9}));
    EXPECT_EQ(lines[1], (Line{std::string(9, ' ') + std::string(9, 'z'), 75, 1, 66, 74, 4, 9}));
}

Bytes utf16(const std::u16string& s, bool terminated) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (terminated)
        b.insert(b.end(), {0, 0});
    return b;
}

TEST(UnicodeFieldTest, ConvertsToTheCodePageAndCoversTheTerminator) {
    display::ScopedCodePage codePage("932");
    Decoding d(Bytes{0xEE} + utf16(u"AB\u3042", true) + Bytes{'x', 0}, 1);
    EXPECT_EQ(AddUnicodeFieldLines(d.ctx(), kField, "[Account] ", d.rest(), 20), 8);
    EXPECT_EQ(d.lines(), (std::vector<Line>{{"[Account] AB\x82\xA0", 75, 1, 1, 8, 4, 9}}));
}

TEST(UnicodeFieldTest, ReturnsAndCoversOnlyWhatIsShown) {
    Decoding unterminated(utf16(u"AB", false));
    EXPECT_EQ(AddUnicodeFieldLines(unterminated.ctx(), kField, "[L] ", unterminated.rest(), 4), 4);
    EXPECT_EQ(unterminated.lines()[0], (Line{"[L] AB", 75, 1, 0, 3, 4, 9}));

    Decoding odd(utf16(u"AB", false));  // a count that splits a code unit
    EXPECT_EQ(AddUnicodeFieldLines(odd.ctx(), kField, "[L] ", odd.rest(), 3), 2);
    EXPECT_EQ(odd.lines()[0], (Line{"[L] A", 75, 1, 0, 1, 4, 9}));

    Decoding empty(utf16(u"", true));
    EXPECT_EQ(AddUnicodeFieldLines(empty.ctx(), kField, "[L] ", empty.rest(), 10), 2);
    EXPECT_EQ(empty.lines()[0], (Line{"[L] ", 75, 1, 0, 1, 4, 9}));

    Decoding nothing(Bytes{});
    EXPECT_EQ(AddUnicodeFieldLines(nothing.ctx(), kField, "[L] ", nothing.rest(), 10), 0);
    EXPECT_EQ(nothing.lines()[0], (Line{"[L] ", 75, 1, 0, 0, 4, 9}));
}

TEST(UnicodeFieldTest, AtMostTwentyLines) {
    // 10-character label: 66 bytes (33 characters) a line.
    Decoding d(utf16(std::u16string(1000, u'w'), true));
    EXPECT_EQ(AddUnicodeFieldLines(d.ctx(), kField, "[Account] ", d.rest(), 2002), 20 * 66);
    const auto lines = d.lines();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[1].text, std::string(10, ' ') + std::string(33, 'w'));
    EXPECT_EQ(lines.back().last, 20 * 66 - 1);
}

class InnermostTest : public ::testing::Test {
  protected:
    void TearDown() override { protodec::testing::FailLineAllocationsAfter(-1); }
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(InnermostTest, MarkNamesTheBannerAfterTheSeparator) {
    Decoding d(counting(60));
    auto& ctx = d.ctx();
    AddLine(ctx, kField, "first");
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kIpv4Style.banner(kNoRange), "IP");
    AddLine(ctx, kField, "field");
    EXPECT_EQ(ctx.innermost(), 2);
    EXPECT_EQ(ctx.lineCount(), 4);
}

TEST_F(InnermostTest, ALineThatCannotBeMadeKeepsTheIndexRight) {
    Decoding d(counting(60));
    auto& ctx = d.ctx();
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kIpv4Style.banner(kNoRange), "IP");  // innermost 1
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    protodec::testing::FailLineAllocationsAfter(1);  // the banner's text, but not its record
    EXPECT_FALSE(AddTitleLine(ctx, kTcpStyle.banner(kNoRange), "TCP"));
    protodec::testing::FailLineAllocationsAfter(-1);
    EXPECT_TRUE(AddLine(ctx, kField, "after"));
    EXPECT_EQ(ctx.innermost(), 1);
    EXPECT_EQ(ctx.lineCount(), 4);
    EXPECT_EQ(d.lines()[3].text, "after");
    ASSERT_EQ(presenter_.shown().size(), 1u);
    EXPECT_EQ(presenter_.shown()[0].text, "Insufficient working memory.");

    protodec::testing::FailLineAllocationsAfter(0);  // no text at all
    ctx.markInnermost();
    EXPECT_FALSE(AddTitleLine(ctx, kTcpStyle.banner(kNoRange), "TCP"));
    protodec::testing::FailLineAllocationsAfter(-1);
    AddLine(ctx, kField, "later");
    EXPECT_EQ(ctx.innermost(), 1);
}

// After its first lost line a unit tries no other: no second report, and a pending mark does
// not pass to a later line of another decoder.
TEST_F(InnermostTest, AUnitRefusesEveryLineAfterItsFirstLostOne) {
    Decoding d(counting(60));
    auto& ctx = d.ctx();
    AddLine(ctx, kField, "first");
    DecodeUnit unit(ctx, d.rest());
    protodec::testing::FailLineAllocationsAfter(0);
    EXPECT_FALSE(unit.line(kField, "lost"));
    protodec::testing::FailLineAllocationsAfter(-1);
    ctx.markInnermost();
    EXPECT_FALSE(unit.title(kIpv4Style.banner(kNoRange), "refused"));
    EXPECT_FALSE(unit.use([&] { AddLine(ctx, kField, "refused too"); }));
    EXPECT_TRUE(unit.failed());
    EXPECT_TRUE(AddLine(ctx, kField, "after"));
    EXPECT_EQ(ctx.lineCount(), 2);
    EXPECT_EQ(ctx.innermost(), 0);
    EXPECT_EQ(presenter_.shown().size(), 1u);
    EXPECT_EQ(unit.be16(58), 0x3A3B);
    EXPECT_EQ(unit.be16(59), 0u);  // past the end
}

TEST_F(InnermostTest, SavedMarkComesBack) {
    Decoding d(counting(60));
    auto& ctx = d.ctx();
    ctx.markInnermost();
    AddLine(ctx, kField, "a");
    AddLine(ctx, kField, "b");
    const auto saved = ctx.innermostMark();
    ctx.markInnermost();
    AddLine(ctx, kField, "c");
    EXPECT_EQ(ctx.innermost(), 2);
    ctx.restoreInnermost(saved);
    EXPECT_EQ(ctx.innermost(), 0);
}

TEST_F(InnermostTest, LinesStopAtTheLimitOfOneCall) {
    Decoding d(counting(60));
    int made = 0;
    while (AddLine(d.ctx(), kField, "x") && made < kMaxLinesPerCall + 10)
        ++made;
    EXPECT_EQ(made, kMaxLinesPerCall);
    EXPECT_TRUE(d.ctx().full());
    EXPECT_TRUE(presenter_.shown().empty());
}

TEST(DelDspBufferTest, FreesEverythingAndLeavesAnEmptyBuffer) {
    DspBuffer buffer{};
    const Bytes frame = frames::filler(1514);
    for (int round = 0; round < 3; ++round) {
        HexOutput(&buffer, frame.data(), static_cast<int>(frame.size()), CHARCODE_ASCII);
        EXPECT_EQ(buffer.count, 95);
        DelDspBuffer(&buffer);
        EXPECT_EQ(buffer.count, 0);
        EXPECT_EQ(buffer.lines, nullptr);
        EXPECT_EQ(buffer.storage, nullptr);
    }
    DelDspBuffer(nullptr);
    EXPECT_EQ(AnalyzeOutput(nullptr, frame.data(), 60, 0, 0, 0), 0);
}

}  // namespace
