#include "win/rights.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "win_testing/second_user.h"

namespace {

constexpr uint64_t kCaptureRights = (1ull << CAP_NET_RAW) | (1ull << CAP_SYS_NICE);

uint64_t Field(const std::string& status, const std::string& name) {
    const size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return ~0ull;
    return std::stoull(status.substr(at + name.size() + 2), nullptr, 16);
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

// The status of a program started from here, as the desktop's handler is started.
std::string StatusOfAStartedProgram() {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl("/bin/cat", "cat", "/proc/self/status", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string status = ReadAll(out[0]);
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return status;
}

std::string OwnStatus() {
    std::ifstream in("/proc/self/status");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the setpriv line of the docs gives: another user, with the capture's rights kept,
// inheritable and ambient.
bool BecomeWithAmbientRights(const win_testing::SecondUser& user) {
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(user.gid(), user.gid(), user.gid()) != 0 ||
        ::setresuid(user.uid(), user.uid(), user.uid()) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[0].permitted = data[0].effective = data[0].inheritable =
        static_cast<uint32_t>(kCaptureRights);
    return ::syscall(SYS_capset, &header, data) == 0 &&
           ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_NET_RAW, 0, 0) == 0 &&
           ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_SYS_NICE, 0, 0) == 0;
}

TEST(Rights, TheProgramKeepsItsRightsAndWhatItStartsGetsNone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user with the capture's rights";
    win_testing::SecondUser user;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (!BecomeWithAmbientRights(user))
            ::_exit(2);
        const std::string before = StatusOfAStartedProgram();
        const int cleared = win::ClearAmbientRights();
        const std::string own = OwnStatus();
        const std::string after = StatusOfAStartedProgram();
        char line[200];
        const int size = std::snprintf(
            line, sizeof line, "%llx %llx %d %llx %llx %llx %llx",
            (unsigned long long)Field(before, "CapEff"),
            (unsigned long long)Field(before, "CapAmb"), cleared,
            (unsigned long long)Field(own, "CapEff"), (unsigned long long)Field(own, "CapAmb"),
            (unsigned long long)Field(after, "CapEff"), (unsigned long long)Field(after, "CapAmb"));
        ::_exit(::write(report[1], line, static_cast<size_t>(size)) == size ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    ::close(report[1]);
    std::istringstream told(ReadAll(report[0]));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: the rights could not be set up";
    uint64_t beforeEff = 0, beforeAmb = 0, ownEff = 0, ownAmb = 0, afterEff = 0, afterAmb = 0;
    int cleared = -1;
    told >> std::hex >> beforeEff >> beforeAmb >> std::dec >> cleared >> std::hex >> ownEff >>
        ownAmb >> afterEff >> afterAmb;
    ASSERT_FALSE(told.fail());
    EXPECT_EQ(beforeEff, kCaptureRights) << "as the README's recipe starts the program";
    EXPECT_EQ(beforeAmb, kCaptureRights);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(ownEff, kCaptureRights) << "the program keeps its own";
    EXPECT_EQ(ownAmb, 0u);
    EXPECT_EQ(afterEff, 0u) << "a program started now gets none";
    EXPECT_EQ(afterAmb, 0u);
}

}  // namespace
