#include "win_testing/second_user.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

void MakeShared(const std::filesystem::path& folder) {
    if (::chmod(folder.c_str(), 01777) != 0)
        throw std::runtime_error("chmod " + folder.string() + " failed");
}

}  // namespace win_testing
