#include <gtest/gtest.h>

#include "core/decoder/decoder_document.h"
#include "decoder_fixtures.h"

namespace {

using namespace core;
using core_testing::AddPacket;
using core_testing::Frame;

class DocumentPageTest : public ::testing::Test {
  protected:
    void Fill(const std::string& marks) {
        for (size_t i = 0; i < marks.size(); ++i)
            AddPacket(doc, Frame(static_cast<uint32_t>(i), 60), marks[i] == '1');
    }
    // Both panes have shown the page.
    void Shown() {
        doc.TakeTreeRebuild();
        doc.TakeHexRebuild();
    }
    DecoderDocument doc{core_testing::PageOf(100)};
};

TEST_F(DocumentPageTest, AppendedPacketsAreCountedWithTheirMarks) {
    Fill("0110");
    EXPECT_EQ(doc.PacketCount(), 4u);
    EXPECT_EQ(doc.MarkCount(), 2u);
    doc.AppendPacket(nullptr);
    EXPECT_EQ(doc.PacketCount(), 4u);
}

TEST_F(DocumentPageTest, DeletingTheMarkedKeepsCountsAndSelectionInsideThePage) {
    struct Case {
        const char* marks;
        uint32_t removed;
        uint32_t left;
    } cases[] = {{"0000", 0, 4}, {"0101", 2, 2}, {"1111", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        DecoderDocument page{core_testing::PageOf(100)};
        for (size_t i = 0; c.marks[i]; ++i)
            AddPacket(page, Frame(static_cast<uint32_t>(i), 60), c.marks[i] == '1');
        page.SelectRow(3);
        page.TakeTreeRebuild();
        page.TakeHexRebuild();
        EXPECT_EQ(page.DeleteMarkedPackets(), c.removed);
        EXPECT_EQ(page.PacketCount(), c.left);
        EXPECT_EQ(page.MarkCount(), 0u);
        const bool changed = c.removed > 0;
        EXPECT_EQ(page.GetCurrentPacket(), changed ? 0u : 3u);
        EXPECT_EQ(page.SelectedRow(), changed ? 0 : 3);
        EXPECT_EQ(page.TreeDirty() + page.HexDirty(), changed ? 2 : 0);
        EXPECT_EQ(page.IsModified(), changed ? 1 : 0);
        EXPECT_TRUE(page.PacketCount() == 0 || page.PacketAt(page.GetCurrentPacket()));
    }
}

TEST_F(DocumentPageTest, SelectingARowMakesItCurrentAndTellsThePanesOnce) {
    Fill("000");
    doc.m_bFound = 1;
    Shown();
    EXPECT_TRUE(doc.SelectRow(2));
    EXPECT_EQ(doc.GetCurrentPacket(), 2u);
    EXPECT_EQ(doc.m_bFound, 0);
    EXPECT_TRUE(doc.TakeTreeRebuild());
    EXPECT_FALSE(doc.TakeTreeRebuild());
    EXPECT_TRUE(doc.TakeHexRebuild());
    EXPECT_FALSE(doc.SelectRow(2));
    EXPECT_EQ(doc.TreeDirty() + doc.HexDirty(), 0);
    // A row the page does not hold leaves the current packet on one it does.
    EXPECT_TRUE(doc.SelectRow(7));
    EXPECT_EQ(doc.GetCurrentPacket(), 2u);
}

TEST_F(DocumentPageTest, TheTreeWaitsWhileMarksAreRewritten) {
    Fill("010");
    int bulkSeen = 0;
    bool treeTaken = true;
    doc.RewriteMarks([&](const PacketEntry&, bool marked) {
        bulkSeen += doc.BulkUpdate();
        treeTaken = treeTaken && doc.TakeTreeRebuild();
        return !marked;
    });
    EXPECT_EQ(bulkSeen, 3);
    EXPECT_FALSE(treeTaken);
    EXPECT_EQ(doc.BulkUpdate(), 0);
    EXPECT_EQ(doc.MarkCount(), 2u);
    EXPECT_TRUE(doc.TakeTreeRebuild());
}

TEST_F(DocumentPageTest, HighlightsAndTheByteRequestAreTakenOnce) {
    Fill("0");
    doc.SetHighlight(HighlightRecord{2, 5, 7, 10});
    ASSERT_EQ(doc.Highlights().size(), 1u);
    EXPECT_TRUE(doc.TakeHighlightScroll());
    EXPECT_FALSE(doc.TakeHighlightScroll());
    doc.SetHighlight(std::nullopt);
    EXPECT_TRUE(doc.Highlights().empty());
    EXPECT_FALSE(doc.TakeHighlightScroll());  // nothing to scroll to

    EXPECT_FALSE(doc.TakeByteSelectRequest());
    doc.RequestByteSelect(36);
    EXPECT_EQ(doc.TakeByteSelectRequest(), 36u);
    EXPECT_FALSE(doc.TakeByteSelectRequest());
}

}  // namespace
