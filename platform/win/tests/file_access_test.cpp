#include "win/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "win_testing/fifo.h"
#include "win_testing/stale_temporary.h"
#include "win_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileAccess, OnlyRegularFilesOpenAndNothingBlocks) {
    win_testing::TempDir folder;
    std::ofstream(folder.path() / "plain") << "x";
    win_testing::Fifo fifo(folder.path() / "pipe");
    const struct {
        fs::path path;
        int error;
    } cases[] = {
        {folder.path() / "plain", 0},
        {fifo.path(), EINVAL},
        {folder.path(), EISDIR},
        {"/dev/null", EINVAL},
        {folder.path() / "missing", ENOENT},
    };
    for (const auto& c : cases) {
        errno = 0;
        const int fd = win::OpenRegularFile(c.path);
        if (c.error) {
            EXPECT_EQ(fd, -1) << c.path;
            EXPECT_EQ(errno, c.error) << c.path;
            continue;
        }
        ASSERT_GE(fd, 0) << c.path;
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block again once opened";
        char byte = 0;
        EXPECT_EQ(::read(fd, &byte, 1), 1);
        ::close(fd);
    }
}

TEST(FileAccess, TemporaryNamesTellTargetAndProcess) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "Filter.fil";
    fs::path temporary;
    const int fd = win::CreateTemporaryFor(target, {}, temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(temporary.parent_path(), folder.path());
    const std::string name = temporary.filename().string();
    EXPECT_EQ(name.rfind(".Filter.fil.", 0), 0u) << name;
    EXPECT_NE(name.find("." + std::to_string(::getpid()) + "."), std::string::npos) << name;
    EXPECT_EQ(win::ReplaceWithTemporary(temporary, target), 0);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(temporary));
}

TEST(FileAccess, ASaveRemovesOnlyTheLeftoversOfEndedProcesses) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "a.pkt";
    const fs::path stale = win_testing::StaleTemporary(target);
    const fs::path otherTarget = win_testing::StaleTemporary(folder.path() / "b.pkt");
    ASSERT_FALSE(stale.empty());
    ASSERT_FALSE(otherTarget.empty());
    fs::path mine;
    const int held = win::CreateTemporaryFor(target, {}, mine);  // a save still running here
    ASSERT_GE(held, 0);
    ::close(held);
    std::ofstream(folder.path() / ".a.pkt.notes") << "a file of the user";

    fs::path temporary;
    const int fd = win::CreateTemporaryFor(target, {}, temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(win::ReplaceWithTemporary(temporary, target), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(otherTarget));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(folder.path() / ".a.pkt.notes"));
}

}  // namespace
