#include "win_testing/second_user.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace win_testing {
namespace {

// Runs the tool with its output dropped; its exit status, or -1.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Tests run side by side, and useradd and userdel refuse (1 or 10: the password or group file
// cannot be updated) while another one holds those files' lock.
bool RunUntilUnlocked(const std::vector<std::string>& args) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int status = Run(args);
        if (status == 0)
            return true;
        if (status != 1 && status != 10)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

SecondUser::SecondUser() {
    static std::atomic<int> made{0};
    name_ = "twtest" + std::to_string(::getpid()) + "x" + std::to_string(made++);
    if (!RunUntilUnlocked({"/usr/sbin/useradd", "--no-create-home", "--user-group", "--shell",
                           "/usr/sbin/nologin", name_}))
        throw std::runtime_error("useradd " + name_ + " failed");
    const passwd* entry = ::getpwnam(name_.c_str());
    if (!entry) {
        RunUntilUnlocked({"/usr/sbin/userdel", name_});
        throw std::runtime_error("no entry for " + name_);
    }
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
}

SecondUser::~SecondUser() {
    RunUntilUnlocked({"/usr/sbin/userdel", name_});
}

void SecondUser::Own(const std::filesystem::path& path) const {
    if (::lchown(path.c_str(), uid_, gid_) != 0)
        throw std::runtime_error("lchown " + path.string() + " failed");
}

Exchanger::Exchanger(const SecondUser& user, Pairs pairs) : pairs_(std::move(pairs)) {
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid(), user.gid(), user.gid()) != 0 ||
            ::setresuid(user.uid(), user.uid(), user.uid()) != 0)
            ::_exit(1);
        ::close(ready[1]);
        for (;;) {
            for (const auto& [first, second] : pairs_)
                ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // The end of the pipe comes once the child is the other user.
    const bool started = child_ > 0 && ::read(ready[0], &byte, 1) == 0;
    ::close(ready[0]);
    int status = 0;
    if (!started || ::waitpid(child_, &status, WNOHANG) != 0) {
        child_ = -1;
        throw std::runtime_error("the exchanging child did not start");
    }
}

Exchanger::~Exchanger() {
    Stop();
}

void Exchanger::Stop() {
    if (child_ <= 0)
        return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
    // The first of each pair was no link when the race began.
    for (const auto& [first, second] : pairs_) {
        struct stat info {};
        if (::lstat(first.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
    }
}

RunAsResult RunAs(const SecondUser& user, const std::function<int()>& body) {
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid(), user.gid(), user.gid()) != 0 ||
            ::setresuid(user.uid(), user.uid(), user.uid()) != 0)
            ::_exit(125);
        const int result = body();
        std::fflush(stderr);
        ::_exit(result);
    }
    ::close(err[1]);
    RunAsResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(err[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.err.append(buffer, static_cast<size_t>(got));
    }
    ::close(err[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

void MakeShared(const std::filesystem::path& folder) {
    if (::chmod(folder.c_str(), 01777) != 0)
        throw std::runtime_error("chmod " + folder.string() + " failed");
}

}  // namespace win_testing
