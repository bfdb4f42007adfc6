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

// The name says whose it is; its last part nobody can foretell.
TEST(FileAccess, TemporaryNamesTellTargetAndProcessAndCannotBeForetold) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "Filter.fil";
    const std::string stem = ".Filter.fil.tw-tmp." + std::to_string(::getpid()) + ".";
    std::vector<std::string> tails;
    for (int save = 0; save < 2; ++save) {
        win::FileReplacement replacement;
        const int fd = replacement.Begin(target);
        ASSERT_GE(fd, 0);
        ::close(fd);
        const fs::path temporary = replacement.temporary();
        EXPECT_TRUE(fs::equivalent(temporary.parent_path(), folder.path()));
        const std::string name = temporary.filename().string();
        ASSERT_EQ(name.rfind(stem, 0), 0u) << name;
        tails.push_back(name.substr(stem.size()));
        EXPECT_EQ(tails.back().size(), 16u) << name;
        EXPECT_EQ(replacement.Commit(), 0);
        EXPECT_TRUE(fs::exists(target));
        EXPECT_FALSE(fs::exists(temporary));
    }
    EXPECT_NE(tails[0], tails[1]);
}

TEST(FileAccess, ASaveRemovesOnlyTheLeftoversOfEndedProcesses) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "a.pkt";
    const fs::path stale = win_testing::StaleTemporary(target);
    const fs::path otherTarget = win_testing::StaleTemporary(folder.path() / "b.pkt");
    ASSERT_FALSE(stale.empty());
    ASSERT_FALSE(otherTarget.empty());
    win::FileReplacement running;  // a save still running here
    const int held = running.Begin(target);
    ASSERT_GE(held, 0);
    ::close(held);
    std::ofstream(folder.path() / ".a.pkt.notes") << "a file of the user";

    win::FileReplacement replacement;
    const int fd = replacement.Begin(target);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(replacement.Commit(), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(otherTarget));
    EXPECT_TRUE(fs::exists(running.temporary()));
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
    win::FileReplacement replacement;
    const int fd = replacement.Begin(target);
    ASSERT_GE(fd, 0) << target;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(win::FlushFile(fd), 0);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_EQ(replacement.Commit(), 0);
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
    win::FileReplacement replacement;
    const int fd = replacement.Begin(target);
    if (fd < 0)
        return errno;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written ? replacement.Commit() : EIO;
}

// What an open in place writes, as the HD capture does: 0 or the errno of the open.
int TryWriteInPlace(const fs::path& target, const std::string& text) {
    win::FolderHandle folder;
    std::string name;
    if (int error = win::OpenFolderOf(target, folder, name))
        return error;
    const int fd = win::OpenFileInPlace(folder, name, 0666);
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
    win::FolderHandle held;
    std::string name;
    EXPECT_EQ(win::OpenFolderOf(dangling, held, name), EACCES);
    EXPECT_EQ(TrySave(dangling, "index"), EACCES);
    EXPECT_EQ(TryWriteInPlace(dangling, "capture"), EACCES);
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(NoTemporaryIn(folder.path()));
    EXPECT_TRUE(NoTemporaryIn(named.parent_path()));
}

// Another user's links: refused in a sticky folder that others may write unless the link is
// the folder owner's, as the kernel's protected_symlinks would (which this machine may not do);
// and since this test runs as root, refused in any folder of another user's unless it is root's.
TEST(FileAccess, AnotherUsersLinkInASharedFolderIsNotFollowed) {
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
    const fs::path others = root.path() / "others";
    const fs::path plain = root.path() / "plain";
    for (const fs::path& folder : {shared, othersShared, others, plain})
        fs::create_directory(folder);
    win_testing::MakeShared(shared);
    win_testing::MakeShared(othersShared);
    other.Own(othersShared);
    other.Own(others);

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
        {othersShared / "cap.tnw", secret, Other, {}},
        {others / "cap.tnw", secret, Other, {}},
        {others / "folder", secrets, Other, {}},
        {others / "cap.tnw", mine, Root, mine},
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

// The save renames into the folder its walk reached: a link changed while the file is written
// leads the rename nowhere else.
TEST(FileAccess, ALinkChangedDuringASaveDoesNotMoveItsRename) {
    win_testing::TempDir folder;
    const fs::path file = folder.path() / "file.tnw";
    const fs::path other = folder.path() / "other.tnw";
    std::ofstream(file) << "old";
    std::ofstream(other) << "other";
    const fs::path link = folder.path() / "cap.tnw";
    fs::create_symlink(file, link);
    win::FileReplacement replacement;
    const int fd = replacement.Begin(link);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    fs::remove(link);
    fs::create_symlink(other, link);
    EXPECT_EQ(replacement.Commit(), 0);
    EXPECT_EQ(TextOf(file), "new");
    EXPECT_EQ(TextOf(other), "other");
    EXPECT_EQ(fs::read_symlink(link), other);
    EXPECT_TRUE(NoTemporaryIn(folder.path()));
}

// Written in place only into a regular file of this user's with no other name; whatever is
// refused keeps every byte.
TEST(FileAccess, AFileIsWrittenInPlaceOnlyWhenItIsThisUsersAlone) {
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0)
        other.emplace();
    win_testing::TempDir folder;
    const fs::path secret = folder.path() / "secret";
    std::ofstream(secret) << "root's";
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const fs::path theirs = folder.path() / "theirs.tnw";
    std::ofstream(theirs) << "theirs";
    if (other)
        other->Own(theirs);
    std::ofstream(folder.path() / "own.tnw") << "an older capture";
    fs::create_directory(folder.path() / "folder.tnw");
    fs::create_hard_link(secret, folder.path() / "linked.tnw");
    const struct {
        const char* name;
        int error;
        bool needsOther;
    } cases[] = {
        {"new.tnw", 0, false},         {"own.tnw", 0, false},
        {"linked.tnw", EACCES, false},  // a second name of secret
        {"theirs.tnw", EACCES, true},  {"folder.tnw", EISDIR, false},
    };
    for (const auto& c : cases) {
        if (c.needsOther && !other)
            continue;  // needs root, to make a second user
        SCOPED_TRACE(c.name);
        const std::string before =
            fs::is_regular_file(folder.path() / c.name) ? TextOf(folder.path() / c.name) : "";
        EXPECT_EQ(TryWriteInPlace(folder.path() / c.name, "capture"), c.error);
        if (c.error == 0)
            EXPECT_EQ(TextOf(folder.path() / c.name), "capture");
        else if (!before.empty()) {
            EXPECT_EQ(TextOf(folder.path() / c.name), before);
        }
    }
    EXPECT_EQ(TextOf(secret), "root's");
}

std::vector<std::pair<win::SaveStep, fs::path>> g_steps;

TEST(FileAccess, TheObserverHearsTheFlushBeforeTheRename) {
    win_testing::TempDir folder;
    const fs::path target = folder.path() / "20240101.trf";
    g_steps.clear();
    win::SetSaveStepObserverForTest(
        [](win::SaveStep step, const fs::path& file) { g_steps.emplace_back(step, file); });
    win::FileReplacement replacement;
    const int fd = replacement.Begin(target);
    ASSERT_GE(fd, 0);
    const fs::path temporary = replacement.temporary();
    EXPECT_EQ(win::FlushFile(fd), 0);
    ::close(fd);
    EXPECT_EQ(replacement.Commit(), 0);
    win::SetSaveStepObserverForTest(nullptr);
    const std::vector<std::pair<win::SaveStep, fs::path>> expected = {
        {win::SaveStep::Flushed, temporary}, {win::SaveStep::Renamed, temporary}};
    EXPECT_EQ(g_steps, expected);
}

}  // namespace
