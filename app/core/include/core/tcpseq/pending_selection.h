#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/tcpseq/tcpseq_launch.h"

namespace core {

// A packet a decoder view selects when it next gets the focus. Decoder frames are named by
// their handle, which is never reused, so a closed frame is never mistaken for a new one.
struct PendingPacketSelection {
    uint64_t frame = 0;
    uint32_t packetIndex = 0;  // 0-based
    uint32_t packetCount = 0;  // what the document must still hold
    std::string pathName;
};

// A double-click on `entry`: the request for the launching decoder frame, or nothing when that
// frame is no longer open or the row holds no entry.
std::optional<PendingPacketSelection> SelectionForEntry(uint64_t launchFrame,
                                                        std::span<const uint64_t> openDecoderFrames,
                                                        const TcpSeqEntry* entry,
                                                        uint32_t packetCount,
                                                        const std::string& pathName);

// Whether the decoder view of `frame` selects the packet: the document still holds at least the
// recorded packets and has the recorded path name.
bool SelectionApplies(const PendingPacketSelection& request, uint64_t frame,
                      uint32_t documentPackets, const std::string& documentPath);

}  // namespace core
