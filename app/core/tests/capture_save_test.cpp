#include "core/capture_save.h"

#include <gtest/gtest.h>

#include "capture_fixtures.h"
#include "core/capture_reader.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/stale_temporary.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace core_testing;

class CaptureSaveTest : public ::testing::Test {
  protected:
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
};

TEST_F(CaptureSaveTest, EmptyWindowIsMagicAndEndRecord) {
    auto path = (dir.path() / "empty.tnw").string();
    ASSERT_EQ(core::SaveCaptureFile(path, "", {}), 1);
    Bytes expected = Magic(1);
    AppendEnd(expected);
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(CaptureSaveTest, SavedPacketsReadBackInOrder) {
    std::vector<Bytes> frames = {Frame(0, 60), Frame(1, 1514), Frame(2, 0), Frame(3, 70000)};
    std::vector<core::CapturePacketRef> packets;
    for (uint32_t i = 0; i < frames.size(); ++i)
        packets.push_back(
            {{100 + i, i}, static_cast<uint32_t>(frames[i].size()), frames[i].data()});
    auto path = (dir.path() / "saved.tnw").string();
    ASSERT_EQ(core::SaveCaptureFile(path, "", packets), 1);

    core::CaptureFileReader reader;
    ASSERT_EQ(reader.Open(path), 1);
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, core::RecordStatus::End);
    // The empty frame is left out (it would read as the end); the oversized one is cut to what
    // the 16-bit length can say.
    ASSERT_EQ(walk.records.size(), 3u);
    EXPECT_EQ(walk.records[0].frame, frames[0]);
    EXPECT_EQ(walk.records[1].frame, frames[1]);
    EXPECT_EQ(walk.records[1].timeHigh, 101u);
    EXPECT_EQ(walk.records[2].frame, Bytes(frames[3].begin(), frames[3].begin() + 0xFFFF));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(CaptureSaveTest, RelativePathIsTakenInTheInstallationFolder) {
    ASSERT_EQ(core::SaveCaptureFile("sub\\rel.tnw", (dir.path() / "").string(), {}), 0);
    std::filesystem::create_directory(dir.path() / "sub");
    presenter.clear();
    ASSERT_EQ(core::SaveCaptureFile("sub\\rel.tnw", dir.path().string(), {}), 1);
    EXPECT_EQ(ReadFile(dir.path() / "sub" / "rel.tnw").size(), 14u);
}

TEST_F(CaptureSaveTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    auto path = dir.path() / "keep.tnw";
    WriteFile(path, SequentialFile(1, 2, {60}));
    Bytes before = ReadFile(path);
    {
        core::CaptureFileWriter writer;
        ASSERT_EQ(writer.Create(path.string(), ""), 1);
        Bytes frame = Frame(9, 60);
        ASSERT_EQ(writer.Append({1, 2}, frame), 1);
        // Abandoned before Commit, as after a write failure.
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    presenter.clear();
    ASSERT_EQ(core::SaveCaptureFile((dir.path() / "missing" / "x.tnw").string(), "", {}), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 203));
}

TEST_F(CaptureSaveTest, SavingRemovesWhatKilledSavesLeftBehind) {
    auto path = dir.path() / "mine.tnw";
    auto stale = win_testing::StaleTemporary(path);
    ASSERT_FALSE(stale.empty());
    ASSERT_EQ(core::SaveCaptureFile(path.string(), "", {}), 1);
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.path()),
                                                 std::filesystem::directory_iterator()),
              std::vector<std::filesystem::path>{path});
}

TEST_F(CaptureSaveTest, SaveReplacesAnExistingFileWhole) {
    auto path = dir.path() / "over.tnw";
    WriteFile(path, SequentialFile(1, 50, {1000}));
    ASSERT_EQ(core::SaveCaptureFile(path.string(), "", {}), 1);
    EXPECT_EQ(ReadFile(path).size(), 14u);
}

}  // namespace
