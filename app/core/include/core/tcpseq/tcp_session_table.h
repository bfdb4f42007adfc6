#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/tcpseq/tcp_session.h"

namespace core {

// The connections of one launch, found through a hash index on the unordered endpoint pair. A
// pair has at most one connection, so the one found is the first that matches in list order.
class TcpSessionTable {
  public:
    explicit TcpSessionTable(size_t expectedConnections = 0);

    // The connection of (a, b), or a new one with A = a, B = b and the next colour.
    CTcpSession& FindOrAdd(const EndpointKey& a, const EndpointKey& b);
    size_t size() const { return sessions_.size(); }
    const CTcpSession& at(size_t i) const { return sessions_[i]; }

  private:
    struct PairKey {
        EndpointKey low;
        EndpointKey high;
        bool operator==(const PairKey& other) const {
            return low == other.low && high == other.high;
        }
    };
    struct PairHash {
        size_t operator()(const PairKey& key) const;
    };

    std::vector<CTcpSession> sessions_;
    std::unordered_map<PairKey, size_t, PairHash> index_;
    size_t colourIndex_ = 0;
};

}  // namespace core
