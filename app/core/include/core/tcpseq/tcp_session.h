#pragma once

#include <array>
#include <cstdint>

namespace core {

enum TcpSeqStatus : uint32_t {
    TCPSEQ_NORMAL = 0,
    TCPSEQ_RETRY = 4,
    TCPSEQ_RESTART = 5,
    TCPSEQ_RESET = 6,
    TCPSEQ_SEQUENCE = 0x80000001,
    TCPSEQ_ACK = 0x80000002,
    TCPSEQ_SIZE = 0x80000003,
    TCPSEQ_STAGE = 0x80000004,
    TCPSEQ_CHECKSUM = 0x80000005,
    TCPSEQ_NO_MEMORY = 0xC0000000,  // never arises: the remembered segments live in a fixed ring
};

constexpr int TCPSEQ_MAX_REMEMBERED = 15;

// The connection colours (0x00BBGGRR), used in turn.
constexpr std::array<uint32_t, 7> TcpSeqColors = {0x000000, 0xFF0000, 0x00C000, 0x00C0C0,
                                                  0xC0C000, 0xC000C0, 0x0000C0};
constexpr uint32_t TCPSEQ_RED = 0x0000FF;

// One side of a connection. Only the first `addressLength` bytes of `address` count; the keys
// the launch builds hold zeros after them.
struct EndpointKey {
    uint8_t address[16];
    uint32_t addressLength;  // 4 or 16
    uint16_t port;
};
bool operator==(const EndpointKey& a, const EndpointKey& b);

struct TcpSegmentRecord {
    uint8_t flags;
    uint32_t seq;
    uint32_t ack;
    uint32_t headerOffset;
    int32_t dataLength;
    uint32_t window;
    friend bool operator==(const TcpSegmentRecord&, const TcpSegmentRecord&) = default;
};

// The facts of the 20-byte TCP header at `header` (numbers big-endian in the frame).
TcpSegmentRecord ReadTcpSegment(const uint8_t* header, uint32_t offset, int32_t dataLength);

class CTcpEndpoint {
  public:
    explicit CTcpEndpoint(const EndpointKey& key) : key(key) {}

    // role 0: this endpoint sent the segment; 1: it receives it.
    TcpSeqStatus ProcessSegment(int role, const TcpSegmentRecord& seg);
    void Reset();
    bool IsDuplicate(const TcpSegmentRecord& seg) const;
    // Appends a copy; the oldest goes when more than TCPSEQ_MAX_REMEMBERED are held.
    bool Remember(const TcpSegmentRecord& seg);
    // Removes the oldest remembered segment sharing a flag with `mask` whose sequence is n.
    TcpSeqStatus Acknowledge(uint8_t mask, uint32_t n);
    TcpSeqStatus CheckAck(const TcpSegmentRecord& seg) const;

    int RememberedCount() const { return count_; }
    // i = 0 is the oldest.
    const TcpSegmentRecord& Remembered(int i) const { return ring_[Slot(i)]; }

    EndpointKey key;
    int m_state = 0;
    bool m_ackPending = false;
    int m_finCount = 0;

  private:
    int Slot(int i) const { return (first_ + i) % TCPSEQ_MAX_REMEMBERED; }
    void RemoveAt(int i);
    void CountFinExchange();

    std::array<TcpSegmentRecord, TCPSEQ_MAX_REMEMBERED> ring_{};
    int first_ = 0;
    int count_ = 0;
};

class CTcpSession {
  public:
    CTcpSession(const EndpointKey& a, const EndpointKey& b, uint32_t colour)
        : A(a), B(b), colour(colour) {}

    bool Matches(const EndpointKey& a, const EndpointKey& b) const;
    // `header` holds at least the 20 bytes of the TCP header.
    TcpSeqStatus ProcessSegment(const EndpointKey& a, const EndpointKey& b, const uint8_t* header,
                                uint32_t offset, int32_t dataLength);

    CTcpEndpoint A;
    CTcpEndpoint B;
    uint32_t colour;
};

}  // namespace core
