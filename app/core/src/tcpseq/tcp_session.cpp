#include "core/tcpseq/tcp_session.h"

namespace core {
namespace {

uint32_t Be32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

}  // namespace

TcpSegmentRecord ReadTcpSegment(const uint8_t* header, uint32_t offset, int32_t dataLength) {
    return {header[13], Be32(header + 4), Be32(header + 8),
            offset,     dataLength,       static_cast<uint32_t>(header[14] << 8 | header[15])};
}

bool CTcpSession::Matches(const EndpointKey& a, const EndpointKey& b) const {
    return (A.key == a && B.key == b) || (B.key == a && A.key == b);
}

TcpSeqStatus CTcpSession::ProcessSegment(const EndpointKey& a, const EndpointKey& b,
                                         const uint8_t* header, uint32_t offset,
                                         int32_t dataLength) {
    const TcpSegmentRecord seg = ReadTcpSegment(header, offset, dataLength);
    int roleA;
    if (A.key == a && B.key == b)
        roleA = 0;
    else if (B.key == a && A.key == b)
        roleA = 1;
    else
        return TCPSEQ_STAGE;
    const TcpSeqStatus statusA = A.ProcessSegment(roleA, seg);
    const TcpSeqStatus statusB = B.ProcessSegment(1 - roleA, seg);
    return statusA != TCPSEQ_NORMAL ? statusA : statusB;
}

}  // namespace core
