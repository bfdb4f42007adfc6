#include "core/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_size_limit.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TextFileTest, ReplacesTheFileAndLeavesNoTemporary) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    const auto path = dir.path() / "out.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(core::SaveTextFile(path.string(), "a\r\nb\r\n"), 1);
    EXPECT_EQ(Contents(path), "a\r\nb\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST(TextFileTest, AFailedWriteKeepsTheOldFileAndSays203) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    const auto path = dir.path() / "out.prn";
    std::ofstream(path) << "old";
    int result = 0;
    {
        core_testing::FileSizeLimit limit(4);
        result = core::SaveTextFile(path.string(), "far more than four bytes");
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_NE(presenter.shown()[0].text.find("File access error."), std::string::npos);
}

TEST(TextFileTest, AMissingFolderSays203AndWritesNothing) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    EXPECT_EQ(core::SaveTextFile((dir.path() / "none" / "x.csv").string(), "x"), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_NE(presenter.shown()[0].text.find("File access error."), std::string::npos);
}

}  // namespace
