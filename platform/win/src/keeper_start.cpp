#include "keeper_start.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "capabilities.h"
#include "keeper/records.h"
#include "keeper_channel.h"
#include "self_path.h"

namespace win {
namespace {

constexpr int kHandedOn[] = {CAP_NET_RAW, CAP_SYS_NICE};

// Found beside the program, as the capture libraries are.
std::filesystem::path KeeperPath() {
    const std::filesystem::path program = ProgramPath();
    return program.empty() ? program : program.parent_path() / keeper::kProgramName;
}

bool OnChannel(int end) {
    if (end == keeper::kChannel)
        return ::fcntl(end, F_SETFD, 0) == 0;
    return ::dup2(end, keeper::kChannel) == keeper::kChannel;
}

// In the child: the rights ambient only to carry them across execve (the keeper clears them),
// nothing open but the channel, no variable at all. Tells the parent why when it cannot.
[[noreturn]] void BecomeKeeper(int end, const std::string& path, uint64_t rights) {
    int error = 0;
    if (!SetRights(rights, rights))
        error = errno;
    for (const int right : kHandedOn)
        if (!error && (rights & RightBit(right)) &&
            ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, right, 0, 0) != 0)
            error = errno;
    int channel = end;
    if (!error && OnChannel(end)) {
        channel = keeper::kChannel;
        for (int fd = 0; fd <= 2; ++fd)
            ::close(fd);
        ::close_range(keeper::kChannel + 1, ~0u, 0);
        char* const argv[] = {const_cast<char*>(keeper::kProgramName), nullptr};
        char* const envp[] = {nullptr};
        ::execve(path.c_str(), argv, envp);
    }
    if (!error)
        error = errno;
    const keeper::Reply reply{keeper::kNotStarted, error, 0, 0};
    ::send(channel, &reply, sizeof reply, MSG_NOSIGNAL);
    ::_exit(127);
}

uint64_t CapabilityBits(uint32_t held) {
    return (held & keeper::kNetRaw ? RightBit(CAP_NET_RAW) : 0) |
           (held & keeper::kSysNice ? RightBit(CAP_SYS_NICE) : 0);
}

// The keeper's first record, the rights it holds (keeper::kNetRaw, ...); its failure text when
// there is none.
std::string AwaitKeeper(int end, pid_t child, const std::string& path, uint32_t* held) {
    keeper::Reply reply{};
    ssize_t got;
    do
        got = ::recv(end, &reply, sizeof reply, 0);
    while (got < 0 && errno == EINTR);
    if (got == sizeof reply && reply.kind == keeper::kHeld) {
        *held = reply.rights;
        return {};
    }
    const int error = got < 0 ? errno : got == sizeof reply ? reply.error : 0;
    ::waitpid(child, nullptr, 0);
    return path + (error ? std::string(": ") + std::strerror(error) : ": ended at once");
}

}  // namespace

KeeperStart StartRightsKeeper(uint64_t rights) {
    KeeperStart start;
    const std::string path = KeeperPath().string();
    int pair[2] = {-1, -1};
    if (path.empty())
        start.failure = "the program's own folder is unknown";
    else if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        start.failure = std::string("socketpair: ") + std::strerror(errno);
    if (start.failure.empty()) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pair[0]);
            BecomeKeeper(pair[1], path, rights);
        }
        const int forkError = errno;
        ::close(pair[1]);
        uint32_t held = 0;
        if (child < 0)
            start.failure = std::string("fork: ") + std::strerror(forkError);
        else
            start.failure = AwaitKeeper(pair[0], child, path, &held);
        if (start.failure.empty()) {
            start.rights = CapabilityBits(held);
            AdoptKeeper(pair[0], held);
        } else {
            ::close(pair[0]);
        }
    }
    DropEveryRight();
    return start;
}

}  // namespace win
