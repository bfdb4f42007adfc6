#include "core/decoder/marks.h"

#include <gtest/gtest.h>

#include "core/decoder/window_filter.h"
#include "core/engine/capture_engine.h"
#include "decoder_fixtures.h"

namespace {

using namespace core;
using core_testing::AddPacket;
using core_testing::Frame;

std::string Marks(const DecoderDocument& doc) {
    std::string marks;
    for (uint32_t row = 0; row < doc.PacketCount(); ++row)
        marks += IsMarked(doc, row) ? '1' : '0';
    return marks;
}

class DecoderMarksTest : public core_testing::DecoderFileTest {
  protected:
    void Fill(const std::string& marks) {
        for (size_t i = 0; i < marks.size(); ++i)
            AddPacket(doc, Frame(static_cast<uint32_t>(i), 60), marks[i] == '1');
    }
    DecoderDocument doc{core_testing::PageOf(100)};
};

TEST_F(DecoderMarksTest, BulkCommandsKeepTheCurrentPacketAndRecount) {
    Fill("10010");
    doc.SetCurrentPacket(3);
    struct Case {
        void (*command)(DecoderDocument&);
        const char* after;
    } cases[] = {
        {ReverseAllMarks, "01101"},
        {MarkAll, "11111"},
        {UnmarkAll, "00000"},
        {ReverseAllMarks, "11111"},
    };
    for (const Case& c : cases) {
        c.command(doc);
        EXPECT_EQ(Marks(doc), c.after);
        EXPECT_EQ(doc.MarkCount(), std::count(c.after, c.after + 5, '1'));
        EXPECT_EQ(doc.GetCurrentPacket(), 3u);
        EXPECT_EQ(doc.BulkUpdate(), 0);
    }
    const uint32_t selected[] = {0, 2, 9};  // a row past the end is ignored
    ToggleMarks(doc, selected);
    EXPECT_EQ(Marks(doc), "01011");
    EXPECT_EQ(doc.MarkCount(), 3u);
}

TEST_F(DecoderMarksTest, NextAndPreviousMarkedWrapAround) {
    struct Case {
        const char* marks;
        std::optional<uint32_t> selected, next, previous;
    } cases[] = {
        {"01000", 2, 1, 1},  // only the row above marked: Next wraps to it
        {"10001", 0, 4, 4},
        {"01010", 1, 3, 3},
        {"00100", 2, std::nullopt, std::nullopt},  // the selected row itself is not another
        {"11000", std::nullopt, std::nullopt, std::nullopt},
        {"10100", 1, 2, 0},
    };
    for (const Case& c : cases) {
        doc.ResetContents();
        Fill(c.marks);
        EXPECT_EQ(NextMarked(doc, c.selected), c.next) << c.marks;
        EXPECT_EQ(PreviousMarked(doc, c.selected), c.previous) << c.marks;
    }
}

TEST_F(DecoderMarksTest, MarkFilteredReplacesEveryMark) {
    for (uint32_t length : {60u, 150u, 300u, 120u})
        AddPacket(doc, Frame(length, length), length != 150);
    doc.m_Filter.sizeRanges[0] = {1, 100, 200};
    MarkFiltered(doc);
    EXPECT_EQ(Marks(doc), "0101");
    EXPECT_EQ(doc.MarkCount(), 2u);
}

TEST_F(DecoderMarksTest, DeleteMarkedAsksAndKeepsTheOrder) {
    Fill("00000");
    EXPECT_EQ(DeleteMarked(doc, nullptr), 0);
    EXPECT_TRUE(presenter.shown().empty());

    doc.ResetContents();
    Fill("01101");
    doc.SetCurrentPacket(4);
    presenter.queueAnswer(win::IDNO);
    EXPECT_EQ(DeleteMarked(doc, nullptr), 0);
    EXPECT_EQ(doc.PacketCount(), 5u);

    presenter.queueAnswer(win::IDYES);
    EXPECT_EQ(DeleteMarked(doc, nullptr), 1);
    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[1].text, "Are you sure you want to delete?");
    EXPECT_EQ(presenter.shown()[1].caption, "Information");
    EXPECT_EQ(presenter.shown()[1].type, win::MB_YESNO | win::MB_ICONINFORMATION);
    ASSERT_EQ(doc.PacketCount(), 2u);
    EXPECT_EQ(doc.PacketAt(0)->frame[0], Frame(0, 1)[0]);
    EXPECT_EQ(doc.PacketAt(1)->frame[0], Frame(3, 1)[0]);
    EXPECT_EQ(doc.MarkCount(), 0u);
    EXPECT_EQ(doc.GetCurrentPacket(), 0u);
    EXPECT_EQ(doc.IsModified(), 1);
    EXPECT_EQ(doc.TreeDirty(), 1);
}

win::HWND ViewHandle(int n) {
    return reinterpret_cast<win::HWND>(static_cast<uintptr_t>(0x2000 + n));
}

TEST_F(DecoderMarksTest, WindowFilterReachesTheCaptureFilterOnlyInTheDirectDecodingWindow) {
    CaptureEngine engine;
    engine.SetDirectDecodeView(ViewHandle(1));
    doc.m_Filter.sizeRanges[0] = {1, 100, 200};

    OnFilterChanged(doc, engine, ViewHandle(2));
    EXPECT_EQ(doc.m_bFilterSet, 1);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].enabled, 0u);

    OnFilterChanged(doc, engine, ViewHandle(1));
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].minSize, 100u);

    OnClearFilter(doc, engine, ViewHandle(1));
    EXPECT_EQ(doc.m_bFilterSet, 0);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].enabled, 0u);

    static FilterSettings edited;
    edited = doc.m_Filter;
    edited.sizeRanges[1] = {1, 10, 20};
    auto dialog = [](const char* caption, FilterSettings* record) {
        *record = edited;
        return std::string(caption) == "Filter Settings" ? 1 : 0;
    };
    EXPECT_EQ(OnSetFilter(doc, engine, ViewHandle(1), dialog), 1);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[1].maxSize, 20u);

    EXPECT_FALSE(LoadingFilterChecked(doc));
    OnToggleLoadingFilter(doc);
    EXPECT_TRUE(LoadingFilterChecked(doc));
}

TEST_F(DecoderMarksTest, FilterSavedAndOpenedAgainIsTheWindowFilter) {
    CaptureEngine engine;
    doc.m_Filter.sizeRanges[0] = {1, 100, 200};
    presenter.queueFile(PathOf("window.fil"));
    ASSERT_EQ(OnSaveFilter(doc), 1);
    OnClearFilter(doc, engine, nullptr);
    presenter.queueFile(PathOf("window.fil"));
    ASSERT_EQ(OnOpenFilter(doc, engine, nullptr), 1);
    EXPECT_EQ(doc.m_Filter.sizeRanges[0].maxSize, 200u);
    EXPECT_EQ(doc.m_bFilterSet, 1);
}

}  // namespace
