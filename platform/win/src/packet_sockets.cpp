#include "win/packet_sockets.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "keeper_channel.h"

namespace win {

int OpenPacketSocket(uint16_t protocol) {
    if (HasKeeper())
        return KeeperPacketSocket(protocol);
    return ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(protocol));
}

bool CanOpenPacketSockets() {
    const int fd = OpenPacketSocket(0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace win
