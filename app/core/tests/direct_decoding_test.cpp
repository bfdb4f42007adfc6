#include "core/decoder/direct_decoding.h"

#include <gtest/gtest.h>

#include "core/decoder/decoder_document.h"
#include "core/decoder/summary_rows.h"
#include "core/engine/capture_engine.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace core;

win::HWND ViewHandle(int n) {
    return reinterpret_cast<win::HWND>(static_cast<uintptr_t>(0x1000 + n));
}

class DirectDecodingTest : public ::testing::Test {
  protected:
    DirectDecodingTest() {
        engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 3; });
        ResetFilter(&captureFilter);
        captureFilter.sizeRanges[0] = {1, 100, 200};
        engine.SetCaptureFilter(captureFilter);
    }
    void Arrive(uint32_t count) {
        PacketCheckInfo info{};
        uint8_t frame[60] = {};
        std::lock_guard lock(engine.GlobalLock());
        for (uint32_t i = 0; i < count; ++i)
            engine.CaptureListForTest().push_back(
                NewPacketEntry(info, {1, i}, frame, sizeof frame));
    }

    CaptureEngine engine;
    FilterSettings captureFilter{};
    SystemSettings settings = [] {
        SystemSettings s;
        s.PacketNum = 3;
        return s;
    }();
};

TEST_F(DirectDecodingTest, RunsInOneWindowAndStopsAtPacketNumWithTheFilterRestored) {
    DecoderDocument first(settings), second(settings);
    SummaryTextStore firstRows, secondRows;
    DirectDecoding firstRun, secondRun;
    Arrive(2);  // left over from an earlier capture: emptied by the start
    ASSERT_EQ(firstRun.Start(engine, first, firstRows, ViewHandle(1), [] { return true; }), 1);
    EXPECT_EQ(engine.CaptureState(), CAPTURE_RUNNING);
    EXPECT_TRUE(engine.CapturedPackets().empty());
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].enabled, 0u);

    bool asked = false;
    EXPECT_EQ(
        secondRun.Start(engine, second, secondRows, ViewHandle(2), [&] { return asked = true; }),
        0);
    EXPECT_FALSE(asked);

    // No packet: nothing changes.
    DirectDecodeStep step = firstRun.Step(engine, first, firstRows, ViewHandle(1));
    EXPECT_FALSE(step.took);
    EXPECT_EQ(first.PacketCount(), 0u);

    Arrive(5);
    step = firstRun.Step(engine, first, firstRows, ViewHandle(1));
    EXPECT_TRUE(step.took && step.firstRow && step.scrollToRow);
    engine.ChangeSettings([&](SystemSettings& settings) {
        settings.PacketNum = 1;
    });  // lowered meanwhile: the run still ends
    step = firstRun.Step(engine, first, firstRows, ViewHandle(1));
    EXPECT_TRUE(step.stopped);
    EXPECT_EQ(first.PacketCount(), 2u);
    EXPECT_EQ(firstRows.RowCount(), 2u);
    EXPECT_EQ(firstRows.Text(1, COLUMN_NO, *first.PacketAt(1)), "2");
    EXPECT_EQ(engine.CaptureState(), CAPTURE_IDLE);
    EXPECT_EQ(engine.DirectDecodeView(), nullptr);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].minSize, 100u);
    EXPECT_EQ(engine.CapturedPackets().size(), 3u);  // stay until the next capture
    EXPECT_EQ(firstRun.Stop(engine, ViewHandle(1)), 0);
}

TEST_F(DirectDecodingTest, LimitLoweredBelowTheRowsShownStopsTheRunWithoutAnotherPacket) {
    engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 10; });
    DecoderDocument doc(settings);
    SummaryTextStore rows;
    DirectDecoding run;
    ASSERT_EQ(run.Start(engine, doc, rows, ViewHandle(1), [] { return true; }), 1);
    Arrive(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(run.Step(engine, doc, rows, ViewHandle(1)).stopped);
    // The engine keeps nothing more once its count is at the limit: no packet comes.
    engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 2; });
    const DirectDecodeStep step = run.Step(engine, doc, rows, ViewHandle(1));
    EXPECT_FALSE(step.took);
    EXPECT_TRUE(step.stopped);
    EXPECT_EQ(engine.DirectDecodeView(), nullptr);
    EXPECT_EQ(engine.CaptureState(), CAPTURE_IDLE);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].minSize, 100u);
    EXPECT_EQ(doc.PacketCount(), 3u);
}

TEST_F(DirectDecodingTest, TheNextRowIsTheDocumentsLastPacketWhateverLeftItMeanwhile) {
    engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 10; });
    DecoderDocument doc(settings);
    SummaryTextStore rows;
    DirectDecoding run;
    ASSERT_EQ(run.Start(engine, doc, rows, ViewHandle(1), [] { return true; }), 1);
    Arrive(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.Step(engine, doc, rows, ViewHandle(1)).took);
    // Two packets leave the page and the list is filled again from what is left.
    const uint32_t firstTwo[] = {0, 1};
    doc.ToggleMarks(firstTwo);
    ASSERT_EQ(doc.DeleteMarkedPackets(), 2u);
    EXPECT_EQ(doc.MarkCount(), 0u);
    EXPECT_EQ(doc.GetCurrentPacket(), 0u);
    rows.Reset(doc.m_szSummarySettings, 10);
    rows.FillRow(*doc.PacketAt(0), 0);

    Arrive(1);
    const DirectDecodeStep step = run.Step(engine, doc, rows, ViewHandle(1));
    EXPECT_TRUE(step.took);
    EXPECT_EQ(doc.PacketCount(), 2u);
    EXPECT_EQ(rows.RowCount(), 2u);
    EXPECT_EQ(run.RowCount(), 2u);
    EXPECT_EQ(rows.Text(1, COLUMN_NO, *doc.PacketAt(1)), "2");
    run.Stop(engine, ViewHandle(1));
}

TEST_F(DirectDecodingTest, TakenRowsCountAsChangedUntilSavedAndAgainAfterTheNextRow) {
    engine.ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 10; });
    DecoderDocument doc(settings);
    SummaryTextStore rows;
    DirectDecoding run;
    ASSERT_EQ(run.Start(engine, doc, rows, ViewHandle(1), [] { return true; }), 1);
    run.Step(engine, doc, rows, ViewHandle(1));
    EXPECT_EQ(doc.IsModified(), 0);
    Arrive(2);
    ASSERT_TRUE(run.Step(engine, doc, rows, ViewHandle(1)).took);
    EXPECT_EQ(doc.IsModified(), 1);
    win_testing::TempDir dir;
    ASSERT_EQ(doc.OnSaveDocument((dir.path() / "run.tnw").string(), ""), 1);
    EXPECT_EQ(doc.IsModified(), 0);
    ASSERT_TRUE(run.Step(engine, doc, rows, ViewHandle(1)).took);
    EXPECT_EQ(doc.IsModified(), 1);
    // The run stopped, its rows are still the only copy.
    run.Stop(engine, ViewHandle(1));
    EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(DirectDecodingTest, RefusedSaveQuestionChangesNothing) {
    DecoderDocument doc(settings);
    PacketCheckInfo info{};
    uint8_t frame[60] = {};
    doc.AppendPacket(NewPacketEntry(info, {1, 1}, frame, sizeof frame));
    SummaryTextStore rows;
    DirectDecoding run;
    Arrive(1);
    EXPECT_EQ(run.Start(engine, doc, rows, ViewHandle(1), [] { return false; }), 0);
    EXPECT_EQ(doc.PacketCount(), 1u);
    EXPECT_EQ(engine.CapturedPackets().size(), 1u);
    EXPECT_EQ(engine.CaptureState(), CAPTURE_IDLE);
    EXPECT_EQ(engine.DirectDecodeView(), nullptr);
    EXPECT_EQ(engine.GetCaptureFilter().sizeRanges[0].enabled, 1u);
}

}  // namespace
