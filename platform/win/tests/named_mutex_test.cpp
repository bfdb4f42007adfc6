#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "win/error.h"
#include "win/sync.h"
#include "win_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

std::string LockName() {
    return "tw-lock-" + std::to_string(::getpid());
}

TEST(NamedMutex, WithoutARuntimeFolderTheLockIsInTheUsersOwnCacheFolder) {
    win_testing::TempDir scratch;
    const fs::path cache = scratch.path() / "cache";
    const fs::path home = scratch.path() / "home";
    const struct {
        const char* name;
        const char* cacheHome;
        fs::path folder;
    } cases[] = {
        {"XDG_CACHE_HOME", cache.c_str(), cache / "tarnwick"},
        {"HOME", nullptr, home / ".cache" / "tarnwick"},
    };
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable homeVariable("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable cacheVariable("XDG_CACHE_HOME", c.cacheHome);
        win::UniqueHandle first(win::CreateMutex(nullptr, win::TRUE, LockName().c_str()));
        ASSERT_TRUE(first);
        EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
        win::UniqueHandle second(win::CreateMutex(nullptr, win::TRUE, LockName().c_str()));
        EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
        EXPECT_TRUE(fs::exists(c.folder / (LockName() + ".mutex")));
        struct stat info {};
        ASSERT_EQ(::stat(c.folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
}

TEST(NamedMutex, AFolderOthersMayWriteIsRefused) {
    win_testing::TempDir cache;
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable cacheVariable("XDG_CACHE_HOME", cache.path().c_str());
    ASSERT_EQ(::mkdir((cache.path() / "tarnwick").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((cache.path() / "tarnwick").c_str(), 0777), 0);
    EXPECT_EQ(win::CreateMutex(nullptr, win::TRUE, LockName().c_str()), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

// The folder an older build used in /tmp, made first by someone else, stops nobody: a user of
// the test's own (so that no real user's folder is touched) takes the lock all the same.
TEST(NamedMutex, TheLockWorksWhileAnotherUserHoldsTheOldSharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as two other users";
    constexpr uid_t kUser = 4243;
    constexpr uid_t kOther = 4244;
    const fs::path taken = "/tmp/tarnwick-" + std::to_string(kUser);
    const bool made = ::mkdir(taken.c_str(), 0700) == 0;
    ASSERT_TRUE(made || errno == EEXIST);
    if (made) {
        ASSERT_EQ(::chown(taken.c_str(), kOther, kOther), 0);
    }
    win_testing::TempDir home;
    ASSERT_EQ(::chown(home.path().c_str(), kUser, kUser), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", home.path().c_str(), 1);
        if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0)
            ::_exit(3);
        win::HANDLE lock = win::CreateMutex(nullptr, win::TRUE, "HOLVEK");
        ::_exit(!lock ? 1 : win::GetLastError() != win::ERROR_SUCCESS ? 2 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (made)
        ::rmdir(taken.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no lock, 2: said to exist, 3: no user change";
    struct stat info {};
    ASSERT_EQ(::stat((home.path() / ".cache" / "tarnwick").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

}  // namespace
