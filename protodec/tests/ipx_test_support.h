#pragma once

// Frame builders and checks for the IPX, NetBIOS Frames and PPP decoder tests: IPX packets
// with chosen addresses, the expected form of data-block and hex lines, and the check that a
// frame decodes inside its bytes at every shorter length and with memory running out at every
// line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_store.h"
#include "display_lines.h"
#include "frames.h"

namespace ipx_test {

using display::Analyze;
using display::Banner;
using display::From;
using display::Line;
using display::Separator;
using frames::be16;
using frames::Bytes;
using frames::filler;
using frames::operator+;

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

struct IpxHeader {
    Bytes checksum = {0xFF, 0xFF};
    uint8_t hops = 0;
    uint8_t type = 4;
    Bytes dstNetwork = {0, 0, 0, 0};
    Bytes dstNode = Bytes(6, 0xFF);
    uint16_t dstSocket = 0x0452;
    Bytes srcNetwork = {0, 0, 0, 1};
    Bytes srcNode = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint16_t srcSocket = 0x4000;
    int length = -1;  // the packet-length field; -1: header and payload
};

inline Bytes ipxPacket(const IpxHeader& h, const Bytes& payload = {}) {
    const auto length = static_cast<uint16_t>(h.length >= 0 ? h.length : 30 + payload.size());
    return h.checksum + frames::be16(length) + Bytes{h.hops, h.type} + h.dstNetwork + h.dstNode +
           frames::be16(h.dstSocket) + h.srcNetwork + h.srcNode + frames::be16(h.srcSocket) +
           payload;
}
// An Ethernet II frame of type 0x8137: the IPX header starts at 14, its payload at 44.
inline Bytes ipxFrame(const IpxHeader& h, const Bytes& payload = {}) {
    return frames::ethernet(0x8137, ipxPacket(h, payload));
}
inline constexpr int32_t kIpxAt = 14, kIpxPayloadAt = 44;

// The banner of a data dump or data block of `count` bytes in ASCII.
inline std::string DumpBanner(size_t count) {
    char label[48];
    std::snprintf(label, sizeof label, "---[Data] %zu (0x%.4zX) byte(s) ", count, count);
    std::string s = label;
    s.resize(62, '-');
    s += " ASCII ";
    s.resize(75, '-');
    return s;
}
// One ASCII hex line of at most 16 bytes.
inline std::string HexLine(size_t offset, const Bytes& bytes) {
    char head[8];
    std::snprintf(head, sizeof head, "%.4zX  ", offset);
    std::string s = head;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 8)
            s += bytes.size() > 8 ? "- " : "  ";
        if (i < bytes.size()) {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%.2X ", bytes[i]);
            s += pair;
        } else {
            s += "   ";
        }
    }
    s += ' ';
    for (uint8_t b : bytes)
        s += b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.';
    return s;
}

// The lines after the first line whose text starts with `prefix`, up to the end.
inline std::vector<Line> After(const std::vector<Line>& lines, const std::string& prefix) {
    auto from = display::From(lines, prefix);
    if (!from.empty())
        from.erase(from.begin());
    return from;
}

// `lines` start with `want` and go on past it.
inline void ExpectStartsWith(const std::vector<Line>& lines, const std::vector<Line>& want) {
    ASSERT_GT(lines.size(), want.size());
    EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + static_cast<long>(want.size())),
              want);
}
// `lines` start with `want`, and the line after them is the banner of `dumped` bytes of data.
inline void ExpectLinesThenDump(const std::vector<Line>& lines, const std::vector<Line>& want,
                                size_t dumped) {
    ASSERT_NO_FATAL_FAILURE(ExpectStartsWith(lines, want));
    EXPECT_EQ(lines[want.size()].text, DumpBanner(dumped));
}

// The frame offset where the header after the next separator (from `first` on) starts: the
// first byte of the line after it, whichever decoder or dump made it.
inline int32_t NextHeaderStart(const std::vector<Line>& lines, size_t first = 0) {
    for (size_t i = first; i + 1 < lines.size(); ++i) {
        if (lines[i].level == DSP_SEPARATOR) {
            size_t next = i + 1;
            while (next < lines.size() && lines[next].level == DSP_SEPARATOR)
                ++next;
            return next < lines.size() ? lines[next].first : -1;
        }
    }
    return -1;
}

// Every length from 0 to the whole frame: texts within 128 characters and ranges inside the
// bytes there are (run under the sanitizers, nothing is read past them); then, for the whole
// frame, memory running out after every number of line allocations, which must end the
// decoding cleanly with no more lines than without.
inline void ExpectDecodesInsideEveryShorterFrame(const Bytes& full) {
    for (size_t length = 0; length <= full.size(); ++length) {
        const auto got = display::Analyze(frames::head(full, length));
        ASSERT_NO_FATAL_FAILURE(display::ExpectLinesInsideCut(got.lines, length));
    }
    const size_t whole = display::Analyze(full).lines.size();
    for (size_t successes = 0; successes <= 2 * whole; ++successes) {
        protodec::testing::FailLineAllocationsAfter(static_cast<int>(successes));
        const auto got = display::Analyze(full);
        protodec::testing::FailLineAllocationsAfter(-1);
        ASSERT_LE(got.lines.size(), whole);
    }
}

}  // namespace ipx_test
