#include <cstring>

#include "core/tcpseq/tcp_session.h"

namespace core {
namespace {

constexpr uint8_t kFin = 0x01;
constexpr uint8_t kSyn = 0x02;
constexpr uint8_t kRst = 0x04;
constexpr uint8_t kAck = 0x10;
constexpr uint8_t kSynAck = 0x12;
constexpr uint8_t kFinAck = 0x11;

enum State : int {
    kIdle = 0,
    kSynSent = 1,
    kSynReceived = 2,
    kSynAckSent = 3,
    kSynAckReceived = 4,
    kEstablished = 5,
    kFinSent = 6,
    kFinReceived = 7,
    kHalfClosed = 8,
};

constexpr int kSender = 0;

}  // namespace

bool operator==(const EndpointKey& a, const EndpointKey& b) {
    return a.addressLength == b.addressLength && a.port == b.port &&
           a.addressLength <= sizeof a.address &&
           std::memcmp(a.address, b.address, a.addressLength) == 0;
}

void CTcpEndpoint::Reset() {
    m_state = kIdle;
    m_ackPending = false;
    m_finCount = 0;
    first_ = 0;
    count_ = 0;
}

bool CTcpEndpoint::IsDuplicate(const TcpSegmentRecord& seg) const {
    for (int i = 0; i < count_; ++i)
        if (Remembered(i) == seg)
            return true;
    return false;
}

bool CTcpEndpoint::Remember(const TcpSegmentRecord& seg) {
    if (count_ == TCPSEQ_MAX_REMEMBERED) {
        ring_[static_cast<size_t>(first_)] = seg;
        first_ = Slot(1);
        return true;
    }
    ring_[static_cast<size_t>(Slot(count_))] = seg;
    ++count_;
    return true;
}

void CTcpEndpoint::RemoveAt(int i) {
    for (int j = i; j + 1 < count_; ++j)
        ring_[static_cast<size_t>(Slot(j))] = ring_[static_cast<size_t>(Slot(j + 1))];
    --count_;
}

TcpSeqStatus CTcpEndpoint::Acknowledge(uint8_t mask, uint32_t n) {
    if (count_ == 0)
        return TCPSEQ_SEQUENCE;
    TcpSeqStatus result = TCPSEQ_SEQUENCE;
    for (int i = 0; i < count_; ++i) {
        const TcpSegmentRecord& held = Remembered(i);
        if (!(held.flags & mask))
            continue;
        if (held.seq == n) {
            RemoveAt(i);
            return TCPSEQ_NORMAL;
        }
        result = TCPSEQ_ACK;
    }
    return result;
}

TcpSeqStatus CTcpEndpoint::CheckAck(const TcpSegmentRecord& seg) const {
    bool withData = false;
    for (int i = 0; i < count_; ++i) {
        const TcpSegmentRecord& held = Remembered(i);
        if (held.dataLength <= 0)
            continue;
        withData = true;
        if (held.seq + static_cast<uint32_t>(held.dataLength) == seg.ack)
            return TCPSEQ_NORMAL;
    }
    return withData ? TCPSEQ_ACK : TCPSEQ_NORMAL;
}

void CTcpEndpoint::CountFinExchange() {
    if (++m_finCount < 2)
        m_state = kHalfClosed;
    else
        Reset();
}

TcpSeqStatus CTcpEndpoint::ProcessSegment(int role, const TcpSegmentRecord& seg) {
    const bool sender = role == kSender;
    TcpSeqStatus r = TCPSEQ_STAGE;
    if (sender && IsDuplicate(seg))
        return TCPSEQ_RETRY;
    if (seg.flags & kRst) {
        Reset();
        return TCPSEQ_RESET;
    }
    if (seg.flags == kSyn) {
        TcpSeqStatus result = TCPSEQ_NORMAL;
        if (m_state != kIdle) {
            Reset();
            result = TCPSEQ_RESTART;
        }
        if (sender) {
            m_state = kSynSent;
            Remember(seg);
        } else {
            m_state = kSynReceived;
        }
        return result;
    }
    if (seg.flags == kSynAck) {
        if (sender) {
            if (m_state != kSynReceived)
                return TCPSEQ_STAGE;
            Remember(seg);
            m_state = kSynAckSent;
            return TCPSEQ_NORMAL;
        }
        if (m_state != kSynSent)
            return TCPSEQ_STAGE;
        if (TcpSeqStatus status = Acknowledge(kSyn, seg.ack - 1))
            return status;
        m_state = kSynAckReceived;
        return TCPSEQ_NORMAL;
    }
    if (seg.flags & kFin) {
        if (sender) {
            if (m_state != kEstablished && m_state != kFinReceived && m_state != kHalfClosed)
                return TCPSEQ_STAGE;
            Remember(seg);
            m_state = kFinSent;
            return TCPSEQ_NORMAL;
        }
        if (m_state != kEstablished && m_state != kFinSent && m_state != kHalfClosed)
            return TCPSEQ_STAGE;
        m_state = kFinReceived;
        return TCPSEQ_NORMAL;
    }
    bool remembered = false;
    if (seg.flags & kAck) {
        if (sender && m_state == kSynAckReceived) {
            Remember(seg);
            m_state = kEstablished;
            m_ackPending = true;
            return TCPSEQ_NORMAL;
        }
        if (sender && m_state == kFinReceived) {
            CountFinExchange();
            return TCPSEQ_NORMAL;
        }
        if (sender && m_state == kEstablished) {
            Remember(seg);
            if (seg.dataLength == 0)
                return TCPSEQ_NORMAL;
            remembered = true;
        } else if (!sender && m_state == kSynAckSent) {
            if (TcpSeqStatus status = Acknowledge(kSynAck, seg.ack - 1))
                return status;
            m_state = kEstablished;
            m_ackPending = true;
            return TCPSEQ_NORMAL;
        } else if (!sender && m_state == kFinSent) {
            if (TcpSeqStatus status = Acknowledge(kFinAck, seg.ack - 1))
                return status;
            CountFinExchange();
            return TCPSEQ_NORMAL;
        } else if (!sender && m_state == kEstablished) {
            r = m_ackPending ? TCPSEQ_NORMAL : CheckAck(seg);
        }
        if (m_state == kIdle) {
            m_state = kEstablished;
            return TCPSEQ_NORMAL;
        }
    }
    if (seg.dataLength <= 0)
        return r;
    if (m_state == kEstablished) {
        if (sender) {
            if (!remembered)
                Remember(seg);
        } else {
            m_ackPending = false;
        }
        return TCPSEQ_NORMAL;
    }
    if (m_state == kIdle) {
        m_state = kEstablished;
        return TCPSEQ_NORMAL;
    }
    return r;
}

}  // namespace core
