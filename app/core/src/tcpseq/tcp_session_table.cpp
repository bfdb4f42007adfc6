#include "core/tcpseq/tcp_session_table.h"

#include <cstring>

namespace core {
namespace {

// Only the address bytes that count, so that equal keys hash alike.
EndpointKey Canonical(const EndpointKey& key) {
    EndpointKey out{};
    out.addressLength = key.addressLength <= sizeof out.address ? key.addressLength : 0;
    std::memcpy(out.address, key.address, out.addressLength);
    out.port = key.port;
    return out;
}

bool Before(const EndpointKey& a, const EndpointKey& b) {
    if (a.addressLength != b.addressLength)
        return a.addressLength < b.addressLength;
    if (int bytes = std::memcmp(a.address, b.address, sizeof a.address))
        return bytes < 0;
    return a.port < b.port;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t HashOf(const EndpointKey& key) {
    uint64_t words[2];
    std::memcpy(words, key.address, sizeof words);
    return Mix(Mix(Mix(key.port, words[0]), words[1]), key.addressLength);
}

}  // namespace

size_t TcpSessionTable::PairHash::operator()(const PairKey& key) const {
    uint64_t h = Mix(HashOf(key.low) * 0xFF51AFD7ED558CCDull, HashOf(key.high));
    return static_cast<size_t>(h ^ (h >> 29));
}

TcpSessionTable::TcpSessionTable(size_t expectedConnections) {
    sessions_.reserve(expectedConnections);
    index_.reserve(expectedConnections);
}

CTcpSession& TcpSessionTable::FindOrAdd(const EndpointKey& a, const EndpointKey& b) {
    EndpointKey ca = Canonical(a), cb = Canonical(b);
    PairKey key = Before(cb, ca) ? PairKey{cb, ca} : PairKey{ca, cb};
    auto [it, added] = index_.try_emplace(key, sessions_.size());
    if (added) {
        sessions_.emplace_back(ca, cb, TcpSeqColors[colourIndex_]);
        colourIndex_ = (colourIndex_ + 1) % TcpSeqColors.size();
    }
    return sessions_[it->second];
}

}  // namespace core
