#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "answers.h"
#include "keeper/records.h"

// The capture's rights for a program that runs without them. It reads no variable and no file
// but its parent's threads in /proc, loads nothing, and ends when the program ends (the end of
// its channel, or its parent's death).
namespace {

constexpr uint64_t Bit(int right) {
    return 1ull << right;
}

void StdioOnNull() {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null, fd);
    if (null > 2)
        close(null);
}

// Keeps the two rights, of those it was given, and no way to hand them on; their bits.
uint32_t KeepOnlyCaptureRights() {
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return 0;
    const uint64_t permitted = data[0].permitted | uint64_t{data[1].permitted} << 32;
    const uint64_t kept = permitted & (Bit(CAP_NET_RAW) | Bit(CAP_SYS_NICE));
    for (int word = 0; word < 2; ++word) {
        data[word].permitted = data[word].effective = static_cast<uint32_t>(kept >> 32 * word);
        data[word].inheritable = 0;
    }
    if (syscall(SYS_capset, &header, data) != 0)
        return 0;
    return (kept & Bit(CAP_NET_RAW) ? keeper::kNetRaw : 0) |
           (kept & Bit(CAP_SYS_NICE) ? keeper::kSysNice : 0);
}

// The process that made the socket pair, which is the parent as long as it lives.
pid_t Parent() {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(keeper::kChannel, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return -1;
    return peer.pid;
}

}  // namespace

int main() {
    StdioOnNull();
    const uint32_t rights = KeepOnlyCaptureRights();
    const pid_t parent = Parent();
    // Set after the change of user, which clears it; a parent gone before it is seen here.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || parent <= 0 || getppid() != parent)
        return 1;
    if (!keeper::SayHeld(rights))
        return 1;
    for (;;) {
        keeper::Request request{};
        const ssize_t got = recv(keeper::kChannel, &request, sizeof request, MSG_TRUNC);
        if (got == 0)
            return 0;
        if (got != static_cast<ssize_t>(sizeof request) || !keeper::Answer(request, parent))
            return 1;
    }
}
