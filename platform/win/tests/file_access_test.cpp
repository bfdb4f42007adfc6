#include "win/file_access.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

struct stat StatOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

std::string TextOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A save the way every writer makes one.
void Save(const fs::path& target, const std::string& text) {
    fs::path temporary;
    const int fd = win::CreateTemporaryFor(target, {}, temporary);
    ASSERT_GE(fd, 0) << target;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(win::FlushFile(fd), 0);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_EQ(win::ReplaceWithTemporary(temporary, target), 0);
}

TEST(FileAccess, AReplacementKeepsTheOldModeAndANewFileFollowsTheUmask) {
    const struct {
        std::optional<mode_t> old;
        mode_t umask;
        mode_t after;
    } cases[] = {
        {0640, 022, 0640},         {0604, 022, 0604},         {0666, 077, 0666},
        {0600, 000, 0600},         {04750, 022, 0750},  // set-id bits are never copied
        {std::nullopt, 027, 0640}, {std::nullopt, 077, 0600},
    };
    win_testing::TempDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.old.value_or(0) << " " << c.umask);
        const fs::path target = folder.path() / "saved.tnw";
        fs::remove(target);
        if (c.old) {
            std::ofstream(target) << "old";
            ASSERT_EQ(::chmod(target.c_str(), *c.old), 0);
        }
        ScopedUmask mask(c.umask);
        Save(target, "new");
        EXPECT_EQ(StatOf(target).st_mode & 07777, c.after);
        EXPECT_EQ(TextOf(target), "new");
    }
}

TEST(FileAccess, AReplacementKeepsTheOldGroupWhereItMaySetIt) {
    std::optional<gid_t> other;
    if (::geteuid() == 0) {
        other = 4242;
    } else {
        std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
        groups.resize(
            static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
        for (gid_t group : groups) {
            if (group != ::getegid())
                other = group;
        }
    }
    if (!other)
        GTEST_SKIP() << "needs root or a second group of the user's";
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "Station.inf";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), *other), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    Save(target, "new");
    EXPECT_EQ(StatOf(target).st_gid, *other);
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
}

TEST(FileAccess, SavingThroughALinkReplacesWhatItPointsToAndKeepsTheLink) {
    win_testing::TempDir folder;
    fs::create_directories(folder.path() / "real");
    fs::create_directories(folder.path() / "links");
    const fs::path real = folder.path() / "real" / "frame.pkt";
    std::ofstream(real) << "old";
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const fs::path direct = folder.path() / "links" / "frame.pkt";
    const fs::path chained = folder.path() / "links" / "again.pkt";
    const fs::path dangling = folder.path() / "links" / "fresh.pkt";
    fs::create_symlink("../real/frame.pkt", direct);
    fs::create_symlink("frame.pkt", chained);
    fs::create_symlink(folder.path() / "real" / "fresh.pkt", dangling);
    const struct {
        fs::path link;
        fs::path file;
    } cases[] = {{direct, real}, {chained, real}, {dangling, folder.path() / "real" / "fresh.pkt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const fs::path pointsTo = fs::read_symlink(c.link);
        const std::string text = "through " + c.link.filename().string();
        Save(c.link, text);
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), pointsTo);
        EXPECT_EQ(TextOf(c.file), text);
        EXPECT_TRUE(fs::equivalent(win::ReplacedFile(c.link), c.file)) << win::ReplacedFile(c.link);
    }
    EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
    for (const char* name : {"links", "real"}) {
        for (const auto& entry : fs::directory_iterator(folder.path() / name))
            EXPECT_EQ(entry.path().filename().string().find(".tw-tmp."), std::string::npos)
                << entry.path() << " left behind";
    }
}

std::vector<std::pair<win::SaveStep, fs::path>> g_steps;

TEST(FileAccess, TheObserverHearsTheFlushBeforeTheRename) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "20240101.trf";
    g_steps.clear();
    win::SetSaveStepObserverForTest(
        [](win::SaveStep step, const fs::path& file) { g_steps.emplace_back(step, file); });
    fs::path temporary;
    const int fd = win::CreateTemporaryFor(target, {}, temporary);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(win::FlushFile(fd), 0);
    ::close(fd);
    EXPECT_EQ(win::ReplaceWithTemporary(temporary, target), 0);
    win::SetSaveStepObserverForTest(nullptr);
    const std::vector<std::pair<win::SaveStep, fs::path>> expected = {
        {win::SaveStep::Flushed, temporary}, {win::SaveStep::Renamed, temporary}};
    EXPECT_EQ(g_steps, expected);
}

}  // namespace
