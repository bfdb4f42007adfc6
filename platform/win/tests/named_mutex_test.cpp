#include <fcntl.h>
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
#include "win_testing/registry_sandbox.h"
#include "win_testing/second_user.h"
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

// One name for the test process and the children it starts.
std::string LockName() {
    static const std::string name = "tw-lock-" + std::to_string(::getpid());
    return name;
}

bool IsEmptyFolder(const fs::path& folder) {
    return fs::is_directory(folder) && fs::is_empty(folder);
}

// What CreateMutex says in a child with its own environment: 0 taken, 1 held elsewhere, 2 failed.
int TakeInChild(const fs::path& home, const char* runtime) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        if (runtime)
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        win::ResetRegistry();
        win::HANDLE lock = win::CreateMutex(nullptr, win::TRUE, LockName().c_str());
        ::_exit(!lock ? 2 : win::GetLastError() == win::ERROR_ALREADY_EXISTS ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The lock belongs to the registry: whatever the home and runtime folders of the second
// instance (sudo -E keeps another user's home), it finds the first one's lock, and it makes
// nothing in those folders.
TEST(NamedMutex, TwoInstancesOnOneRegistryNeverRunAtOnce) {
    win_testing::RegistrySandbox registry;
    win_testing::TempDir scratch;
    const fs::path home = scratch.path() / "home";
    const fs::path runtime = scratch.path() / "runtime";
    fs::create_directories(home);
    fs::create_directories(runtime);
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0) {
        other.emplace();
        other->Own(home);
    }
    win::UniqueHandle first(win::CreateMutex(nullptr, win::TRUE, LockName().c_str()));
    ASSERT_TRUE(first);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    struct stat info {};
    ASSERT_EQ(::lstat((registry.folder() / (LockName() + ".mutex")).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    EXPECT_EQ(TakeInChild(home, nullptr), 1);
    EXPECT_EQ(TakeInChild(home, runtime.c_str()), 1);
    EXPECT_TRUE(IsEmptyFolder(home));
    EXPECT_TRUE(IsEmptyFolder(runtime));
    first.reset();
    EXPECT_EQ(TakeInChild(home, runtime.c_str()), 0) << "free once its holder let go";
}

// A lock file that is a link, or another user's, is not this instance's lock.
TEST(NamedMutex, ALockFileThatIsNotTheUsersOwnIsRefused) {
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0)
        other.emplace();
    win_testing::TempDir elsewhere;
    const struct {
        const char* name;
        bool needsOther;
    } cases[] = {{"a link", false}, {"another user's file", true}};
    for (const auto& c : cases) {
        if (c.needsOther && !other)
            continue;  // needs root, to make a second user
        SCOPED_TRACE(c.name);
        win_testing::RegistrySandbox registry;
        const fs::path lock = registry.folder() / (LockName() + ".mutex");
        if (c.needsOther) {
            ::close(::open(lock.c_str(), O_CREAT | O_WRONLY, 0600));
            other->Own(lock);
        } else {
            fs::create_symlink(elsewhere.path() / "lock", lock);
        }
        EXPECT_EQ(win::CreateMutex(nullptr, win::TRUE, LockName().c_str()), nullptr);
        EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
}

}  // namespace
