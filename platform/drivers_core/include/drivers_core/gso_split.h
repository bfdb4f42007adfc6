#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers_core/offload_layers.h"
#include "drivers_core/packet_ring.h"

// With segmentation and checksum offload the host hands its packet tap frames that never cross
// a wire in that form: one "super-frame" of up to 64 KB per burst, and transport checksums only
// partly summed. The kernel describes each such frame in the header it puts before it
// (struct virtio_net_hdr). The splitter turns one of them back into the frames the wire carries.
namespace drivers {

// The kernel's header before each frame (struct virtio_net_hdr): 10 bytes, in the host's
// (little-endian) byte order.
constexpr size_t kOffloadHeaderBytes = 10;

struct OffloadHeader {
    uint8_t flags = 0;
    uint8_t gsoType = 0;
    uint16_t headerLength = 0;  // a hint only
    uint16_t gsoSize = 0;
    uint16_t checksumStart = 0;
    uint16_t checksumOffset = 0;
};

constexpr uint8_t kOffloadNeedsChecksum = 0x01;
constexpr uint8_t kGsoNone = 0;
constexpr uint8_t kGsoTcpV4 = 1;
constexpr uint8_t kGsoUdp = 3;  // IP fragments of one UDP datagram
constexpr uint8_t kGsoTcpV6 = 4;
constexpr uint8_t kGsoUdpL4 = 5;  // one UDP datagram per segment
constexpr uint8_t kGsoEcn = 0x80;

OffloadHeader ReadOffloadHeader(const uint8_t* bytes);

class OffloadSplitter {
  public:
    // Looks at a frame just taken from the ring. One that needs no work is left as it is;
    // otherwise its bytes are copied in and `frame` becomes its first piece, the rest following
    // from next(). Time stamp and tag go with every piece.
    void take(RingFrame* frame);
    // The next piece of the frame taken last; false when none is left. The bytes stay valid
    // until the next call of take() or next().
    bool next(RingFrame* frame);
    bool pending() const { return nextPiece_ < pieces_; }

  private:
    enum class Kind { Whole, Tcp, UdpSegments, UdpFragments };

    bool plan(const OffloadHeader& header);
    bool planTransport(uint8_t protocol, size_t transport);
    void completePartialChecksum(const OffloadHeader& header);
    // Makes piece `index` in piece_; returns its full length.
    size_t build(size_t index);
    // A tunnel's outer IP header and its UDP or GRE header, for piece `index` of `bytes`.
    void fillOuterHeaders(size_t index, size_t bytes, bool complete);

    std::vector<uint8_t> frame_;  // the frame's captured bytes
    size_t length_ = 0;           // its full length
    std::vector<uint8_t> piece_;
    RingFrame original_;

    Kind kind_ = Kind::Whole;
    size_t network_ = 0;
    size_t transport_ = 0;
    size_t headersEnd_ = 0;  // first payload byte
    size_t segment_ = 0;     // payload bytes per piece
    size_t pieces_ = 0;
    size_t nextPiece_ = 0;
    bool ipv6_ = false;
    Tunnel tunnel_ = Tunnel::None;
    IpLayer outer_;
    bool outerChecksum_ = false;
};

}  // namespace drivers
