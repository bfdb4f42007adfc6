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
#include "win_testing/second_user.h"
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
    fs::create_symlink("../real/frame.pkt", direct);
    fs::create_symlink("frame.pkt", chained);
    const struct {
        fs::path link;
        fs::path file;
    } cases[] = {{direct, real}, {chained, real}};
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

// A save the way every writer makes one, stopped at its first failure: 0 or that errno.
int TrySave(const fs::path& target, const std::string& text) {
    fs::path temporary;
    const int fd = win::CreateTemporaryFor(target, {}, temporary);
    if (fd < 0)
        return errno;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written ? win::ReplaceWithTemporary(temporary, target) : EIO;
}

// What an open in place writes, as the HD capture does: 0 or the errno of the open.
int TryWriteInPlace(const fs::path& target, const std::string& text) {
    const int fd = win::OpenForWriting(target, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return errno;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written ? 0 : EIO;
}

bool NoTemporaryIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tw-tmp.") != std::string::npos)
            return false;
    }
    return true;
}

TEST(FileAccess, ANewFileIsNeverMadeThroughALink) {
    win_testing::TempDir folder;
    const fs::path named = folder.path() / "elsewhere" / "new.tnx";
    fs::create_directories(named.parent_path());
    const fs::path dangling = folder.path() / "cap.tnx";
    fs::create_symlink(named, dangling);
    errno = 0;
    EXPECT_TRUE(win::ReplacedFile(dangling).empty());
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(TrySave(dangling, "index"), EACCES);
    EXPECT_EQ(TryWriteInPlace(dangling, "capture"), EACCES);
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(NoTemporaryIn(folder.path()));
    EXPECT_TRUE(NoTemporaryIn(named.parent_path()));
}

// Another user's links, made as the kernel's protected_symlinks judges them (which this
// machine may not do): refused only in a sticky folder that others may write, unless the link
// is the folder owner's.
TEST(FileAccess, AnotherUsersLinkInASharedFolderIsFollowedOnlyAsTheKernelWould) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    win_testing::SecondUser other;
    win_testing::TempDir root;
    const fs::path secrets = root.path() / "secrets";
    fs::create_directory(secrets);
    ASSERT_EQ(::chmod(secrets.c_str(), 0700), 0);
    const fs::path secret = secrets / "secret";
    std::ofstream(secret) << "root's";
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const fs::path mine = root.path() / "mine.tnw";
    const fs::path shared = root.path() / "shared";
    const fs::path othersShared = root.path() / "others-shared";
    const fs::path plain = root.path() / "plain";
    for (const fs::path& folder : {shared, othersShared, plain})
        fs::create_directory(folder);
    win_testing::MakeShared(shared);
    win_testing::MakeShared(othersShared);
    other.Own(othersShared);

    enum Owner { Root, Other };
    const struct {
        fs::path link;
        fs::path to;
        Owner owner;
        fs::path saved;  // what a save writes; empty when refused
    } cases[] = {
        {shared / "cap.tnw", secret, Other, {}},
        {shared / "folder", secrets, Other, {}},  // saved as shared/folder/secret
        {shared / "cap.tnw", mine, Root, mine},
        {othersShared / "cap.tnw", mine, Other, mine},
        {plain / "cap.tnw", mine, Other, mine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.to, c.link);
        if (c.owner == Other)
            other.Own(c.link);
        const fs::path target = c.to == secrets ? c.link / "secret" : c.link;
        for (auto write : {TrySave, TryWriteInPlace}) {
            std::ofstream(mine) << "old";
            EXPECT_EQ(write(target, "capture"), c.saved.empty() ? EACCES : 0);
            EXPECT_EQ(TextOf(secret), "root's");
            if (!c.saved.empty()) {
                EXPECT_EQ(TextOf(c.saved), "capture");
            }
            EXPECT_TRUE(fs::is_symlink(c.link));
        }
        EXPECT_TRUE(NoTemporaryIn(c.link.parent_path()));
        EXPECT_TRUE(NoTemporaryIn(secrets));
        fs::remove(c.link);
    }
    EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
}

// The links are judged again at the rename: one given away while the file was written leads
// nowhere.
TEST(FileAccess, ALinkGivenAwayDuringASaveIsRefusedAtTheRename) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    win_testing::SecondUser other;
    win_testing::TempDir root;
    const fs::path shared = root.path() / "shared";
    fs::create_directory(shared);
    win_testing::MakeShared(shared);
    const fs::path file = root.path() / "file.tnw";
    std::ofstream(file) << "old";
    const fs::path link = shared / "cap.tnw";
    fs::create_symlink(file, link);
    fs::path temporary;
    const int fd = win::CreateTemporaryFor(link, {}, temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    other.Own(link);
    EXPECT_EQ(win::ReplaceWithTemporary(temporary, link), EACCES);
    EXPECT_EQ(TextOf(file), "old");
    EXPECT_FALSE(fs::exists(temporary));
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
