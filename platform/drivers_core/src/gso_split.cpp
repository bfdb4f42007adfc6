#include "drivers_core/gso_split.h"

#include <algorithm>
#include <optional>

#include "framebytes/checksum.h"
#include "framebytes/reader.h"

namespace drivers {

namespace {

constexpr size_t kIpv6Header = 40;
constexpr size_t kTcpHeader = 20;
constexpr size_t kUdpHeader = 8;
constexpr uint8_t kTcp = 6;
constexpr uint8_t kUdp = 17;
constexpr uint8_t kGreChecksum = 0x80;

constexpr uint8_t kFin = 0x01;
constexpr uint8_t kPsh = 0x08;
constexpr uint8_t kCwr = 0x80;
constexpr uint16_t kMoreFragments = 0x2000;
constexpr size_t kFragmentUnit = 8;

// The sum of `bytes` as big-endian 16-bit words, added to `sum`.
uint64_t Sum(const uint8_t* bytes, size_t count, uint64_t sum = 0) {
    return sum + tw::NetworkOrderSum({bytes, count});
}

uint16_t Fold(uint64_t sum) {
    return static_cast<uint16_t>(tw::FoldComplement(sum));
}

void Put16(uint8_t* at, size_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value >> 16);
    Put16(at + 2, value & 0xFFFF);
}

void FillIpv4Checksum(uint8_t* header) {
    const size_t length = (header[0] & 0x0F) * 4u;
    Put16(header + 10, 0);
    Put16(header + 10, Fold(Sum(header, length)));
}

// The TCP or UDP checksum of the segment [transport, size) with its pseudo header; the caller
// has checked that the IP and transport headers lie inside `size`.
void FillTransportChecksum(uint8_t* frame, size_t size, size_t network, size_t transport, bool ipv6,
                           uint8_t protocol) {
    const size_t length = size - transport;
    uint8_t* field = frame + transport + (protocol == kTcp ? 16 : 6);
    Put16(field, 0);
    uint64_t sum = ipv6 ? Sum(frame + network + 8, 32) : Sum(frame + network + 12, 8);
    sum += protocol + (length & 0xFFFF) + (length >> 16);
    const uint16_t checksum = Fold(Sum(frame + transport, length, sum));
    // A UDP checksum of 0 would say "none".
    Put16(field, checksum == 0 && protocol == kUdp ? 0xFFFF : checksum);
}

}  // namespace

OffloadHeader ReadOffloadHeader(const uint8_t* bytes) {
    const tw::FrameView view(bytes, kOffloadHeaderBytes);
    OffloadHeader header;
    header.flags = *view.u8(0);
    header.gsoType = *view.u8(1);
    header.headerLength = *view.le16(2);
    header.gsoSize = *view.le16(4);
    header.checksumStart = *view.le16(6);
    header.checksumOffset = *view.le16(8);
    return header;
}

void OffloadSplitter::take(RingFrame* frame) {
    pieces_ = nextPiece_ = 0;
    if (!frame->offload)
        return;
    const OffloadHeader header = ReadOffloadHeader(frame->offload);
    const bool partial = (header.flags & kOffloadNeedsChecksum) != 0;
    const bool whole = frame->captured >= frame->length;
    if (header.gsoType == kGsoNone && !(partial && whole))
        return;
    frame_.assign(frame->data, frame->data + frame->captured);
    length_ = frame->length;
    original_ = *frame;
    original_.offload = nullptr;
    if (header.gsoType == kGsoNone || !plan(header)) {
        kind_ = Kind::Whole;
        pieces_ = 1;
        if (partial && whole)
            completePartialChecksum(header);
    }
    next(frame);
}

bool OffloadSplitter::next(RingFrame* frame) {
    if (!pending())
        return false;
    *frame = original_;
    if (kind_ == Kind::Whole) {
        frame->data = frame_.data();
        frame->captured = static_cast<uint32_t>(frame_.size());
        frame->length = static_cast<uint32_t>(length_);
    } else {
        frame->length = static_cast<uint32_t>(build(nextPiece_));
        frame->data = piece_.data();
        frame->captured = static_cast<uint32_t>(piece_.size());
    }
    ++nextPiece_;
    return true;
}

bool OffloadSplitter::plan(const OffloadHeader& header) {
    const uint8_t type = header.gsoType & ~kGsoEcn;
    const bool tcp = type == kGsoTcpV4 || type == kGsoTcpV6;
    if (!tcp && type != kGsoUdpL4 && type != kGsoUdp)
        return false;
    std::optional<size_t> checksumStart;
    if (header.flags & kOffloadNeedsChecksum)
        checksumStart = header.checksumStart;
    const tw::FrameView view(frame_.data(), frame_.size());
    const auto layers = ReadOffloadLayers(view, tcp ? kTcp : kUdp, checksumStart);
    if (!layers || (tcp && layers->inner.ipv6 != (type == kGsoTcpV6)))
        return false;
    // IPv6 fragments need an identification that the header does not carry.
    if (type == kGsoUdp && (layers->inner.ipv6 || layers->tunnel != Tunnel::None))
        return false;
    kind_ = tcp ? Kind::Tcp : type == kGsoUdpL4 ? Kind::UdpSegments : Kind::UdpFragments;
    network_ = layers->inner.network;
    ipv6_ = layers->inner.ipv6;
    tunnel_ = layers->tunnel;
    outer_ = layers->outer;
    // A tunnel's checksum that the sender left out stays out.
    outerChecksum_ = false;
    if (tunnel_ == Tunnel::Udp)
        outerChecksum_ = view.be16(outer_.transport + 6).value_or(0) != 0;
    else if (tunnel_ == Tunnel::Gre)
        outerChecksum_ = (view.u8(outer_.transport).value_or(0) & kGreChecksum) != 0;
    segment_ = header.gsoSize;
    return planTransport(layers->inner.protocol, layers->inner.transport);
}

bool OffloadSplitter::planTransport(uint8_t protocol, size_t transport) {
    const tw::FrameView view(frame_.data(), frame_.size());
    transport_ = transport;
    size_t headerBytes = 0;
    if (kind_ == Kind::Tcp) {
        const auto offset = view.u8(transport + 12);
        headerBytes = offset ? (*offset >> 4) * 4u : 0;
        if (headerBytes < kTcpHeader)
            return false;
    } else if (kind_ == Kind::UdpSegments) {
        headerBytes = kUdpHeader;
    } else {
        // Fragment offsets count units of 8 bytes; the UDP header goes in the first.
        segment_ -= segment_ % kFragmentUnit;
        if (!view.has(transport, kUdpHeader))
            return false;
    }
    headersEnd_ = transport + headerBytes;
    if (segment_ == 0 || !view.has(0, headersEnd_) || length_ < headersEnd_)
        return false;
    pieces_ = std::max<size_t>(1, (length_ - headersEnd_ + segment_ - 1) / segment_);
    if (kind_ == Kind::UdpFragments && frame_.size() == length_) {
        Put16(frame_.data() + transport + 4, length_ - transport);
        FillTransportChecksum(frame_.data(), frame_.size(), network_, transport, false, protocol);
    }
    return true;
}

void OffloadSplitter::completePartialChecksum(const OffloadHeader& header) {
    const size_t start = header.checksumStart;
    const size_t field = start + header.checksumOffset;
    if (!tw::FrameView(frame_.data(), frame_.size()).has(field, 2))
        return;
    // The field holds the pseudo header's sum; the rest is summed over it, as the device would.
    const uint16_t checksum = Fold(Sum(frame_.data() + start, frame_.size() - start));
    Put16(frame_.data() + field, checksum == 0 ? 0xFFFF : checksum);
}

size_t OffloadSplitter::build(size_t index) {
    const size_t payload = length_ - headersEnd_;
    const size_t offset = index * segment_;
    const size_t bytes = std::min(segment_, payload - offset);
    const size_t from = headersEnd_ + offset;
    const size_t present = from < frame_.size() ? std::min(bytes, frame_.size() - from) : 0;
    // planTransport found every header before headersEnd_ present, so these reads cannot fail.
    const tw::FrameView original(frame_.data(), frame_.size());
    piece_.assign(frame_.begin(), frame_.begin() + static_cast<ptrdiff_t>(headersEnd_));
    piece_.insert(piece_.end(), frame_.begin() + static_cast<ptrdiff_t>(from),
                  frame_.begin() + static_cast<ptrdiff_t>(from + present));
    uint8_t* ip = piece_.data() + network_;
    const bool last = index + 1 == pieces_;
    const size_t ipBytes = headersEnd_ - network_ + bytes;
    if (ipv6_) {
        Put16(ip + 4, ipBytes - kIpv6Header);
    } else {
        Put16(ip + 2, ipBytes);
        if (kind_ == Kind::UdpFragments)
            Put16(ip + 6, offset / kFragmentUnit | (last ? 0 : kMoreFragments));
        else
            Put16(ip + 4, (*original.be16(network_ + 4) + index) & 0xFFFF);
        FillIpv4Checksum(ip);
    }
    uint8_t* segment = piece_.data() + transport_;
    if (kind_ == Kind::Tcp) {
        Put32(segment + 4, static_cast<uint32_t>(*original.be32(transport_ + 4) + offset));
        if (!last)
            segment[13] &= static_cast<uint8_t>(~(kFin | kPsh));
        if (index != 0)
            segment[13] &= static_cast<uint8_t>(~kCwr);
    } else if (kind_ == Kind::UdpSegments) {
        Put16(segment + 4, kUdpHeader + bytes);
    }
    if (kind_ != Kind::UdpFragments && present == bytes)
        FillTransportChecksum(piece_.data(), piece_.size(), network_, transport_, ipv6_,
                              kind_ == Kind::Tcp ? kTcp : kUdp);
    if (tunnel_ != Tunnel::None)
        fillOuterHeaders(index, bytes, present == bytes);
    return headersEnd_ + bytes;
}

void OffloadSplitter::fillOuterHeaders(size_t index, size_t bytes, bool complete) {
    uint8_t* ip = piece_.data() + outer_.network;
    const size_t ipBytes = headersEnd_ - outer_.network + bytes;
    if (outer_.ipv6) {
        Put16(ip + 4, ipBytes - kIpv6Header);
    } else {
        Put16(ip + 2, ipBytes);
        const tw::FrameView original(frame_.data(), frame_.size());
        Put16(ip + 4, (*original.be16(outer_.network + 4) + index) & 0xFFFF);
        FillIpv4Checksum(ip);
    }
    // The tunnel's checksum covers the inner frame, so it comes after the inner one.
    const size_t header = outer_.transport;
    if (tunnel_ == Tunnel::Udp) {
        Put16(piece_.data() + header + 4, headersEnd_ + bytes - header);
        if (outerChecksum_ && complete)
            FillTransportChecksum(piece_.data(), piece_.size(), outer_.network, header, outer_.ipv6,
                                  kUdp);
    } else if (tunnel_ == Tunnel::Gre && outerChecksum_ && complete) {
        uint8_t* field = piece_.data() + header + 4;
        Put16(field, 0);
        Put16(field, Fold(Sum(piece_.data() + header, piece_.size() - header)));
    }
}

}  // namespace drivers
