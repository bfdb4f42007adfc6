#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "keeper/records.h"
#include "win_testing/build_folder.h"

// The rights keeper as the program meets it: its child, on the other end of a socket pair.
namespace {

class Keeper {
  public:
    Keeper() {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        const std::string path = win_testing::BuildPath("bin/tarnwick-keeper");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pair[1], keeper::kChannel);
            char* const argv[] = {const_cast<char*>(keeper::kProgramName), nullptr};
            char* const envp[] = {nullptr};
            ::execve(path.c_str(), argv, envp);
            ::_exit(127);
        }
        ::close(pair[1]);
        fd_ = pair[0];
    }
    ~Keeper() {
        close();
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        end();
    }
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    // The next record, the socket passed with it in `passed`; false at the end of the connection.
    bool receive(keeper::Reply* reply, int* passed = nullptr) {
        iovec part{reply, sizeof *reply};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(fd_, &message, MSG_CMSG_CLOEXEC);
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (passed && header && header->cmsg_type == SCM_RIGHTS)
            std::memcpy(passed, CMSG_DATA(header), sizeof(int));
        return got == sizeof *reply;
    }
    template <typename Record>
    bool send(const Record& record) {
        return ::send(fd_, &record, sizeof record, MSG_NOSIGNAL) == sizeof record;
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Its exit status once it ended; -1 when it was killed.
    int end() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return status_;
    }
    pid_t pid() const { return pid_; }

  private:
    int fd_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
};

uint64_t Rights(pid_t pid, const std::string& set) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(set + ":"))
            return std::stoull(line.substr(set.size() + 1), nullptr, 16);
    return ~0ull;
}

int NiceOf(pid_t thread) {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// Started by root, it keeps the capture's two rights of root's and hands packet sockets and its
// parent's priorities over; a thread of another process is refused. The end of the channel ends
// it.
TEST(RightsKeeper, AnswersItsParentOnlyAndEndsWithTheChannel) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, for the rights it keeps";
    const uint64_t capture = (1ull << CAP_NET_RAW) | (1ull << CAP_SYS_NICE);
    if ((Rights(::getpid(), "CapPrm") & capture) != capture)
        GTEST_SKIP() << "root here lacks CAP_NET_RAW or CAP_SYS_NICE";
    Keeper keeper;
    keeper::Reply reply{};
    ASSERT_TRUE(keeper.receive(&reply));
    EXPECT_EQ(reply.kind, keeper::kHeld);
    EXPECT_EQ(reply.rights, keeper::kNetRaw | keeper::kSysNice);
    EXPECT_EQ(Rights(keeper.pid(), "CapPrm"), capture) << "root's others are gone";
    EXPECT_EQ(Rights(keeper.pid(), "CapInh"), 0u);
    EXPECT_EQ(Rights(keeper.pid(), "CapAmb"), 0u);

    ASSERT_TRUE(keeper.send(keeper::Request{keeper::kPacketSocket, 0, 0, 0}));
    int passed = -1;
    ASSERT_TRUE(keeper.receive(&reply, &passed));
    EXPECT_EQ(reply.kind, keeper::kPacketSocket);
    EXPECT_EQ(reply.error, 0);
    int domain = 0;
    socklen_t size = sizeof domain;
    ASSERT_GE(passed, 0);
    EXPECT_EQ(::getsockopt(passed, SOL_SOCKET, SO_DOMAIN, &domain, &size), 0);
    EXPECT_EQ(domain, AF_PACKET);
    ::close(passed);

    // A thread of the parent's, and the only thread of another process (a child of the test's).
    std::thread([&] {
        ASSERT_TRUE(keeper.send(keeper::Request{keeper::kNice, 0, ::gettid(), 7}));
        ASSERT_TRUE(keeper.receive(&reply));
        EXPECT_EQ(reply.error, 0);
        EXPECT_EQ(NiceOf(::gettid()), 7);
    }).join();
    const pid_t other = ::fork();
    if (other == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_TRUE(keeper.send(keeper::Request{keeper::kNice, 0, other, -5}));
    ASSERT_TRUE(keeper.receive(&reply));
    EXPECT_EQ(reply.error, EPERM);
    EXPECT_EQ(NiceOf(other), 0);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);

    keeper.close();
    EXPECT_EQ(keeper.end(), 0);
}

// Any record it does not know ends the connection, and the keeper with it.
TEST(RightsKeeper, ARequestItDoesNotKnowEndsTheConnection) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, for the rights it keeps";
    struct Short {
        uint32_t kind;
    };
    const struct {
        const char* what;
        keeper::Request request;
        bool whole;  // false: sent cut to its kind
    } cases[] = {
        {"an unknown kind", {99, 0, 0, 0}, true},
        {"the keeper's own first record", {keeper::kHeld, 0, 0, 0}, true},
        {"a record of another size", {keeper::kPacketSocket, 0, 0, 0}, false},
        {"a protocol past 16 bits", {keeper::kPacketSocket, 0x10000, 0, 0}, true},
        {"a nice value past the lowest", {keeper::kNice, 0, 1, -21}, true},
        {"a nice value past the highest", {keeper::kNice, 0, 1, 20}, true},
        {"no thread", {keeper::kNice, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keeper keeper;
        keeper::Reply reply{};
        ASSERT_TRUE(keeper.receive(&reply));
        ASSERT_TRUE(c.whole ? keeper.send(c.request) : keeper.send(Short{c.request.kind}));
        EXPECT_FALSE(keeper.receive(&reply)) << "answered";
        EXPECT_EQ(keeper.end(), 1);
    }
}

}  // namespace
