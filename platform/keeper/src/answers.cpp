#include "answers.h"

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace keeper {
namespace {

bool Send(const Reply& reply, int passed = -1) {
    iovec part{const_cast<Reply*>(&reply), sizeof reply};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passed >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &passed, sizeof(int));
    }
    return sendmsg(kChannel, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply);
}

// A packet socket of the namespace the program started in (the keeper's, where the program
// lists its adapters), unbound: protocol 0 receives nothing until the program binds it.
bool PacketSocket(const Request& request, pid_t) {
    if (request.protocol > 0xFFFF)
        return false;
    const int fd =
        socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(static_cast<uint16_t>(request.protocol)));
    const Reply reply{kPacketSocket, fd < 0 ? errno : 0, 0, 0};
    const bool sent = Send(reply, fd);
    if (fd >= 0)
        close(fd);
    return sent;
}

bool ThreadOf(pid_t parent, pid_t thread) {
    const std::string path = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(thread);
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The right to lower a nice value is the keeper's; it serves the program's own threads alone.
bool Nice(const Request& request, pid_t parent) {
    if (request.thread <= 0 || request.nice < kLowestNice || request.nice > kHighestNice)
        return false;
    int error = EPERM;
    if (ThreadOf(parent, request.thread))
        error = setpriority(PRIO_PROCESS, static_cast<id_t>(request.thread), request.nice) == 0
                    ? 0
                    : errno;
    return Send(Reply{kNice, error, 0, 0});
}

struct Answering {
    uint32_t kind;
    bool (*answer)(const Request&, pid_t);
};
constexpr Answering kAnswers[] = {
    {kPacketSocket, PacketSocket},
    {kNice, Nice},
};

}  // namespace

bool Answer(const Request& request, pid_t parent) {
    for (const Answering& answering : kAnswers)
        if (answering.kind == request.kind)
            return answering.answer(request, parent);
    return false;
}

bool SayHeld(uint32_t rights) {
    return Send(Reply{kHeld, 0, rights, 0});
}

}  // namespace keeper
