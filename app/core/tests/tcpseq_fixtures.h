#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/engine/engine_types.h"
#include "core/send/correct_frame.h"
#include "protodec/classifier.h"

namespace tcpseq_testing {

using Bytes = std::vector<uint8_t>;

// One TCP segment between 10.0.0.<src> and 10.0.0.<dst>.
struct Segment {
    uint8_t src, dst;
    uint16_t srcPort, dstPort;
    uint8_t flags;
    uint32_t seq, ack;
    uint32_t data = 0;
};

inline void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// An Ethernet II IPv4 TCP frame with its lengths and checksums set.
inline Bytes TcpFrame(const Segment& s) {
    Bytes f(54 + s.data, 0x33);
    const uint8_t head[] = {2,    0,    0,    0, 0, s.dst, 2,  0, 0, 0,    0,  s.src,
                            0x08, 0x00, 0x45, 0, 0, 0,     0,  1, 0, 0,    64, 6,
                            0,    0,    10,   0, 0, s.src, 10, 0, 0, s.dst};
    std::memcpy(f.data(), head, sizeof head);
    f[34] = static_cast<uint8_t>(s.srcPort >> 8);
    f[35] = static_cast<uint8_t>(s.srcPort);
    f[36] = static_cast<uint8_t>(s.dstPort >> 8);
    f[37] = static_cast<uint8_t>(s.dstPort);
    PutBe32(&f[38], s.seq);
    PutBe32(&f[42], s.ack);
    f[46] = 0x50;
    f[47] = s.flags;
    f[48] = 0x10;
    f[49] = 0x00;
    f[52] = f[53] = 0;
    core::CorrectFrame(f.data(), static_cast<uint32_t>(f.size()));
    return f;
}

inline std::unique_ptr<core::PacketEntry> Packet(const Bytes& frame, PacketTime time = {}) {
    PacketCheckInfo info{};
    CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
    return core::NewPacketEntry(info, time, frame.data(), static_cast<uint32_t>(frame.size()));
}

// A page of packets and the pointers the launch walks.
struct Page {
    std::vector<std::unique_ptr<core::PacketEntry>> owned;
    std::vector<const core::PacketEntry*> packets;
    void Add(const Bytes& frame, PacketTime time = {}) {
        owned.push_back(Packet(frame, time));
        packets.push_back(owned.back().get());
    }
};

}  // namespace tcpseq_testing
