#include "core/tcpseq/pending_selection.h"

#include <algorithm>

namespace core {

std::optional<PendingPacketSelection> SelectionForEntry(uint64_t launchFrame,
                                                        std::span<const uint64_t> openDecoderFrames,
                                                        const TcpSeqEntry* entry,
                                                        uint32_t packetCount,
                                                        const std::string& pathName) {
    if (!entry || entry->packetNumber == 0 ||
        std::find(openDecoderFrames.begin(), openDecoderFrames.end(), launchFrame) ==
            openDecoderFrames.end())
        return std::nullopt;
    return PendingPacketSelection{launchFrame, entry->packetNumber - 1, packetCount, pathName};
}

bool SelectionApplies(const PendingPacketSelection& request, uint64_t frame,
                      uint32_t documentPackets, const std::string& documentPath) {
    return request.frame == frame && documentPackets >= request.packetCount &&
           documentPath == request.pathName;
}

}  // namespace core
