#include "core/decoder/packet_search.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/decoder/marks.h"
#include "decoder_fixtures.h"

namespace {

using namespace core;
using core_testing::AddPacket;
using core_testing::Bytes;

Bytes Text(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

class ScriptedPattern : public SearchPatternSource {
  public:
    explicit ScriptedPattern(std::string pattern) : pattern_(std::move(pattern)) {}
    int AskPattern(char* pattern) override {
        std::memcpy(pattern, pattern_.data(), pattern_.size());
        return static_cast<int>(pattern_.size());
    }

  private:
    std::string pattern_;
};

TEST(FindInFrameTest, PositionsLieWhollyInsideTheFrame) {
    struct Case {
        const char* frame;
        const char* pattern;
        size_t from;
        std::optional<size_t> hit;
    } cases[] = {
        {"abcabc", "bc", 0, 1},
        {"abcabc", "bc", 2, 4},
        {"abcabc", "bc", 5, std::nullopt},
        {"ab", "abc", 0, std::nullopt},
        {"abc", "abc", 0, 0},
        {"abc", "abc", 1, std::nullopt},
        {"abc", "", 0, std::nullopt},
        {"xyz", "c", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        Bytes frame = Text(c.frame), pattern = Text(c.pattern);
        EXPECT_EQ(FindInFrame(frame, pattern, c.from), c.hit) << c.frame << " " << c.pattern;
    }
}

class PacketSearchTest : public core_testing::DecoderFileTest {
  protected:
    PacketSearchTest() {
        for (const char* frame : {"--AB--AB--", "A", "AB------", "--"})
            AddPacket(doc, Text(frame));
    }
    std::pair<uint32_t, uint32_t> Hit() const { return {doc.m_nFoundPacket, doc.m_nFoundOffset}; }
    DecoderDocument doc{core_testing::PageOf(100)};
};

TEST_F(PacketSearchTest, SearchStartsAtTheFirstPacketAndNextWalksEveryHitThenResets) {
    doc.SetCurrentPacket(2);
    ScriptedPattern pattern("AB");
    SearchResult result = OnSearch(doc, pattern);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.row, 0u);
    EXPECT_EQ(Hit(), std::make_pair(0u, 2u));
    EXPECT_EQ(doc.GetCurrentPacket(), 0u);
    EXPECT_EQ(doc.SelectedRow(), 0);
    EXPECT_EQ(doc.m_bFound, 1);

    doc.TakeTreeRebuild();
    EXPECT_TRUE(OnSearchNext(doc).found);
    EXPECT_EQ(Hit(), std::make_pair(0u, 6u));
    EXPECT_EQ(doc.TreeDirty(), 0);  // the same packet

    EXPECT_TRUE(OnSearchNext(doc).found);
    EXPECT_EQ(Hit(), std::make_pair(2u, 0u));  // "A" is shorter than the pattern
    EXPECT_EQ(doc.TreeDirty(), 1);
    EXPECT_EQ(doc.m_nFoundFrameLength, 8u);

    EXPECT_FALSE(OnSearchNext(doc).found);
    EXPECT_FALSE(OnSearchNext(doc).found);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "No match.");
    EXPECT_EQ(Texts()[1], "No search set yet.");
    EXPECT_EQ(doc.m_nPatternLength, 0);
    EXPECT_EQ(doc.m_bFound, 0);
}

TEST_F(PacketSearchTest, NoPatternOrNoHitFindsNothing) {
    ScriptedPattern none("");
    EXPECT_FALSE(OnSearch(doc, none).found);
    EXPECT_TRUE(Texts().empty());
    ScriptedPattern absent("ZZ");
    EXPECT_FALSE(OnSearch(doc, absent).found);
    EXPECT_EQ(Texts(), std::vector<std::string>{"No match."});
}

TEST_F(PacketSearchTest, SearchNextAfterTheHitPacketWasDeletedStaysInsideThePage) {
    ScriptedPattern pattern("AB");
    OnSearch(doc, pattern);
    OnSearchNext(doc);
    OnSearchNext(doc);  // packet 2
    const uint32_t rows[] = {0, 2, 3};
    doc.ToggleMarks(rows);
    presenter.queueAnswer(win::IDYES);
    ASSERT_EQ(DeleteMarked(doc, nullptr), 1);
    ASSERT_EQ(doc.PacketCount(), 1u);
    EXPECT_FALSE(OnSearchNext(doc).found);
    EXPECT_EQ(Texts().back(), "No match.");
}

}  // namespace
