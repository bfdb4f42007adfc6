#include "keeper_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "keeper/records.h"

namespace win {
namespace {

struct Answer {
    keeper::Reply reply{};
    int passed = -1;
};

class Channel {
  public:
    void adopt(int fd, uint32_t rights) {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
        rights_ = rights;
        adopted_ = true;
    }
    bool adopted() {
        std::lock_guard lock(mutex_);
        return adopted_;
    }
    uint32_t rights() {
        std::lock_guard lock(mutex_);
        return rights_;
    }
    // The keeper's answer of the request's kind, or the error that ended the channel.
    int ask(const keeper::Request& request, Answer* answer) {
        std::lock_guard lock(mutex_);
        if (fd_ < 0)
            return EPIPE;
        if (::send(fd_, &request, sizeof request, MSG_NOSIGNAL) != sizeof request)
            return lose(errno);
        const int error = receive(answer);
        if (error == 0 && answer->reply.kind != request.kind) {
            if (answer->passed >= 0)
                ::close(answer->passed);
            return lose(EPROTO);
        }
        return error ? lose(error) : 0;
    }

  private:
    int receive(Answer* answer) {
        iovec part{&answer->reply, sizeof answer->reply};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got;
        do
            got = ::recvmsg(fd_, &message, MSG_CMSG_CLOEXEC);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return errno;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
             header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
                header->cmsg_len == CMSG_LEN(sizeof(int)))
                std::memcpy(&answer->passed, CMSG_DATA(header), sizeof(int));
        if (got != sizeof answer->reply || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
            if (answer->passed >= 0)
                ::close(answer->passed);
            answer->passed = -1;
            return got == 0 ? EPIPE : EPROTO;
        }
        return 0;
    }
    int lose(int error) {
        ::close(fd_);
        fd_ = -1;
        return error;
    }

    std::mutex mutex_;
    int fd_ = -1;
    uint32_t rights_ = 0;
    bool adopted_ = false;
};

Channel& TheChannel() {
    static Channel channel;
    return channel;
}

}  // namespace

void AdoptKeeper(int fd, uint32_t rights) {
    TheChannel().adopt(fd, rights);
}

bool HasKeeper() {
    return TheChannel().adopted();
}

uint32_t KeeperRights() {
    return TheChannel().rights();
}

int KeeperPacketSocket(uint16_t protocol) {
    Answer answer;
    int error = TheChannel().ask({keeper::kPacketSocket, protocol, 0, 0}, &answer);
    if (error == 0 && answer.reply.error == 0 && answer.passed >= 0)
        return answer.passed;
    if (answer.passed >= 0)
        ::close(answer.passed);
    errno = error ? error : answer.reply.error ? answer.reply.error : EPROTO;
    return -1;
}

int KeeperNice(pid_t thread, int nice) {
    Answer answer;
    const int error = TheChannel().ask({keeper::kNice, 0, thread, nice}, &answer);
    return error ? error : answer.reply.error;
}

}  // namespace win
