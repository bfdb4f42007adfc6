#include "monitorsui/tcpseq_launch_command.h"

#include "monitorsui/ip_select.h"
#include "wait_cursor.h"

namespace monitorsui {

std::optional<core::TcpSeqHandOver> LaunchTcpSequencer(
    std::span<const core::PacketEntry* const> packets, const std::string& pathName,
    QWidget* owner) {
    std::optional<core::IpSelectRequest> request = core::CollectTcpSeqAddresses(packets);
    if (!request || !ChooseTcpSeqAddresses(*request, owner))
        return std::nullopt;
    std::optional<core::TcpSeqHandOver> handOver;
    {
        WaitCursor wait;
        handOver = core::RunTcpSequencer(packets, *request);
    }
    if (handOver) {
        handOver->packetCount = static_cast<uint32_t>(packets.size());
        handOver->pathName = pathName;
    }
    return handOver;
}

}  // namespace monitorsui
