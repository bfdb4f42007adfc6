#include <gtest/gtest.h>

#include "core/decoder/decoder_document.h"
#include "core/decoder/dump_geometry.h"
#include "core/decoder/frame_placement.h"
#include "core/decoder/text_cut.h"
#include "core/decoder/tree_rules.h"
#include "protodec/decoder.h"

namespace {

using namespace core;

constexpr int kWidth = 8;
constexpr int kHeight = 14;

int XOfColumn(int column) {
    return column * kWidth + kWidth / 2;
}

TEST(DecoderPanesTest, DumpClicksMapToBytesOrNothing) {
    struct Case {
        int column;
        int row;
        uint32_t top;
        uint32_t frameLength;
        std::optional<uint32_t> byte;
    };
    const Case cases[] = {
        {6, 0, 0, 60, 0u},           {7, 0, 0, 60, 0u},
        {8, 0, 0, 60, std::nullopt}, {27, 0, 0, 60, 7u},
        {28, 0, 0, 60, 7u},          {29, 0, 0, 60, std::nullopt},
        {32, 0, 0, 60, 8u},          {53, 0, 0, 60, 15u},
        {54, 0, 0, 60, 15u},         {57, 0, 0, 60, std::nullopt},
        {5, 0, 0, 60, std::nullopt}, {9, 1, 2, 60, 49u},
        {6, 3, 0, 48, std::nullopt}, {53, 2, 0, 48, 47u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(DumpByteAt(XOfColumn(c.column), c.row * kHeight + 1, kWidth, kHeight, c.top,
                             c.frameLength),
                  c.byte);
    }
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(DumpByteAt(DumpX(HexColumnOfByte(k), kWidth), 0, kWidth, kHeight, 0, 16), k);
}

TEST(DecoderPanesTest, DumpScrollStaysInsideItsLines) {
    DumpScroll fewer{0, 30, 10};
    fewer.PageDown();
    EXPECT_EQ(fewer.top, 0u);
    fewer.LineDown();
    EXPECT_EQ(fewer.top, 0u);
    fewer.Wheel(-120);
    EXPECT_EQ(fewer.top, 0u);

    DumpScroll many{0, 9, 100};
    many.PageDown();
    EXPECT_EQ(many.top, 3u);
    many.top = 90;
    many.PageDown();
    EXPECT_EQ(many.top, 91u);
    many.LineDown();
    EXPECT_EQ(many.top, 91u);
    many.Wheel(120);
    EXPECT_EQ(many.top, 90u);
    many.top = 2;
    many.PageUp();
    EXPECT_EQ(many.top, 0u);
    many.LineUp();
    EXPECT_EQ(many.top, 0u);

    // A highlight scrolls its first line into view, no further than the limit.
    many.ShowHighlight({16 * 40 + 3, 16 * 41, 7, 10});
    EXPECT_EQ(many.top, 40u);
    many.ShowHighlight({16 * 99, 16 * 99 + 1, 7, 10});
    EXPECT_EQ(many.top, 91u);
}

TEST(DecoderPanesTest, HighlightSpansCoverTheBytesOfEveryLine) {
    auto spans = HighlightSpans({14, 33, 7, 10}, 60);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].line, 0u);
    EXPECT_EQ(spans[0].hexBegin, 3 * 14 + 8);
    EXPECT_EQ(spans[0].hexEnd, 3 * 15 + 10);
    EXPECT_EQ(spans[0].charBegin, 57 + 14);
    EXPECT_EQ(spans[0].charEnd, 58 + 15);
    EXPECT_EQ(spans[1].hexBegin, 6);
    EXPECT_EQ(spans[1].charEnd, 73);
    EXPECT_EQ(spans[2].hexBegin, 6);
    EXPECT_EQ(spans[2].hexEnd, 3 * 1 + 8);
    EXPECT_EQ(spans[2].charEnd, 58 + 1);
    EXPECT_TRUE(HighlightSpans({70, 80, 7, 10}, 60).empty());
    EXPECT_EQ(HighlightSpans({0, 0xFFFFFFF0u, 7, 10}, 20).size(), 2u);
}

DspLine Line(uint32_t level, uint32_t image, int32_t first, int32_t last) {
    return DspLine{nullptr, image, level, first, last, 7, 10};
}

TEST(DecoderPanesTest, TreeParentsAndTheLineOfAByte) {
    const DspLine lines[] = {
        Line(DSP_SEPARATOR, 0, 0, 0),
        Line(0, 1, 0, 13),
        Line(1, 64, 0, 0),
        Line(1, 64, 0, 5),
        Line(2, 64, 0, 2),
        Line(DSP_SEPARATOR, 0, 0, 0),
        Line(0, 5, 14, 33),
        Line(2, 68, 14, 14),
        Line(1, 68, -1, -1),
    };
    std::vector<const DspLine*> pointers;
    for (const DspLine& line : lines)
        pointers.push_back(&line);
    EXPECT_EQ(TreeParents(pointers),
              (std::vector<uint32_t>{NO_PARENT, NO_PARENT, 1, 1, 3, NO_PARENT, NO_PARENT, 6, 6}));
    // Byte 0: the line without bytes (0, 0) and the banner are passed over.
    EXPECT_EQ(LineCoveringByte(pointers, 0), 3u);
    EXPECT_EQ(LineCoveringByte(pointers, 14), 7u);
    EXPECT_EQ(LineCoveringByte(pointers, 40), std::nullopt);
    EXPECT_FALSE(HighlightOfLine(lines[2]));
    EXPECT_FALSE(HighlightOfLine(lines[8]));
    auto highlight = HighlightOfLine(lines[3]);
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->lastByte, 5u);
}

TEST(DecoderPanesTest, TreeSettingRemembersOnlyTheBannersOfThisPacket) {
    std::string setting(64, '9');
    setting[1] = '1';
    setting[5] = '1';
    EXPECT_TRUE(BannerStartsExpanded(setting, 1));
    EXPECT_FALSE(BannerStartsExpanded(setting, 2));
    EXPECT_FALSE(BannerStartsExpanded(setting, 64));
    EXPECT_FALSE(BannerStartsExpanded("11", 5));

    // The IP banner (5) expanded, then a packet without IP: its state is forgotten.
    const BannerState withIp[] = {{1, false}, {5, true}, {99, true}};
    std::string rewritten = RewriteTreeSetting(withIp);
    EXPECT_EQ(rewritten.size(), 64u);
    EXPECT_EQ(rewritten[1], '0');
    EXPECT_EQ(rewritten[5], '1');
    const BannerState withoutIp[] = {{1, true}, {1, false}};
    rewritten = RewriteTreeSetting(withoutIp);
    EXPECT_EQ(rewritten[1], '1');
    EXPECT_EQ(rewritten[5], '9');
    EXPECT_FALSE(BannerStartsExpanded(rewritten, 5));
}

// Every character 7 pixels wide.
class FixedWidth : public TextWidthMeasure {
  public:
    int Width(std::string_view text) const override { return static_cast<int>(text.size()) * 7; }
};

TEST(DecoderPanesTest, TextCutToItsColumn) {
    FixedWidth measure;
    auto whole = CutTextToFit("IPv6", 12 + 28, measure);
    EXPECT_EQ(whole.text, "IPv6");
    EXPECT_FALSE(whole.cut);
    auto cut = CutTextToFit("Destination", 12 + 7 * 6, measure);
    EXPECT_EQ(cut.text, "Des...");
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(CutTextToFit("Destination", 5, measure).text, "...");
}

// Widths that differ by character, counting how often a text is measured.
class CountingWidth : public TextWidthMeasure {
  public:
    int Width(std::string_view text) const override {
        ++calls;
        int width = 0;
        for (char c : text)
            width += c == 'i' || c == '.' ? 3 : c == 'M' || c == 'W' ? 11 : 7;
        return width;
    }
    mutable int calls = 0;
};

// The cut a walk from the end, one character at a time, finds.
std::string CutByWalk(std::string_view text, int columnWidth, const TextWidthMeasure& measure) {
    const int room = columnWidth - CELL_TEXT_MARGIN;
    if (measure.Width(text) <= room)
        return std::string(text);
    std::string cut(text);
    while (!cut.empty()) {
        cut.pop_back();
        if (measure.Width(cut + "...") <= room)
            break;
    }
    return cut + "...";
}

TEST(DecoderPanesTest, TextCutIsTheWalksCutWithFewMeasurements) {
    const std::string long128 = std::string(40, 'M') + std::string(48, 'i') + std::string(40, 'a');
    for (const std::string& text : {std::string("TCP URG=0 ACK=1 PSH=1 RST=0 SYN=0 FIN=0"),
                                    std::string("WiWiWiMMMiii"), std::string("x"), long128}) {
        for (int width = 0; width < 1200; width += 5) {
            CountingWidth measure;
            const CutText fitted = CutTextToFit(text, width, measure);
            EXPECT_EQ(fitted.text, CutByWalk(text, width, measure)) << text << " in " << width;
            measure.calls = 0;
            CutTextToFit(text, width, measure);
            EXPECT_LE(measure.calls, 10) << text << " in " << width;
        }
    }
}

TEST(DecoderPanesTest, CellColoursSearchHighlightAndPlacement) {
    EXPECT_EQ(core::CellColourOfCode(1).rgb, 0x0000FFu);
    EXPECT_EQ(core::CellColourOfCode(10).rgb, 0xC0C0C0u);
    EXPECT_EQ(core::CellColourOfCode(100).system, core::SystemColour::WindowText);
    EXPECT_EQ(core::CellColourOfCode(101).system, core::SystemColour::Window);
    EXPECT_EQ(core::CellColourOfCode(0).system, core::SystemColour::Window);
    EXPECT_EQ(core::CellColourOfCode(103).system, core::SystemColour::Highlight);

    SystemSettings settings;
    settings.PacketNum = 10;
    core::DecoderDocument doc(settings);
    doc.m_bFound = 1;
    doc.m_nFoundPacket = 2;
    doc.m_nFoundOffset = 20;
    doc.m_nPatternLength = 4;
    EXPECT_FALSE(core::SearchHighlight(doc, 1));
    auto hit = core::SearchHighlight(doc, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->firstByte, 20u);
    EXPECT_EQ(hit->lastByte, 23u);
    EXPECT_EQ(hit->colourA, 102u);

    auto wide = core::DecoderFramePlacement(1280, 1000);
    EXPECT_EQ(wide.left, 192);
    EXPECT_EQ(wide.top, 25);
    EXPECT_EQ(wide.right, 192 + 896);
    EXPECT_EQ(wide.bottom, 25 + 850);
    auto narrow = core::DecoderFramePlacement(1023, 700);
    EXPECT_EQ(narrow.right, 1023);
    EXPECT_EQ(narrow.top, 0);
}

}  // namespace
