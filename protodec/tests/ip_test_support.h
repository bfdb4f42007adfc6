#pragma once

// Helpers of the Internet family's decoder tests: decoding one header directly, the lines of
// one protocol out of a whole analysis, frames from capture files, and the check that a frame
// decodes safely at every shorter length.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display_lines.h"
#include "framebytes/reader.h"
#include "frames.h"
#include "test_data.h"

namespace iptest {

using display::Analyze;
using display::Banner;
using display::Line;
using display::Separator;
using namespace frames;

// Lines of `lines` from the first banner that starts with `title` up to the next separator.
inline std::vector<Line> Section(const std::vector<Line>& lines, const std::string& title) {
    const std::string banner = "--- " + title;
    std::vector<Line> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.rfind(banner, 0) != 0)
            continue;
        for (size_t j = i; j < lines.size() && lines[j].level != DSP_SEPARATOR; ++j)
            out.push_back(lines[j]);
        break;
    }
    return out;
}

using display::HasText;
using display::Texts;

inline std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", value);
    return text;
}

// The checksum line of a header whose checksum field, at `at` in `frame`, is right.
inline std::string ChecksumOk(const Bytes& frame, size_t at) {
    return "[Checksum] 0x" + Hex4(get16(frame, at)) + " (OK)";
}

// The frames of a little-endian microsecond pcap file with Ethernet link type.
inline std::vector<Bytes> ReadCapture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tw::ByteReader reader(file.data(), file.size());
    std::vector<Bytes> out;
    if (reader.le32() != 0xA1B2C3D4u || !reader.skip(16) || reader.le32() != 1u)
        return out;
    while (!reader.atEnd()) {
        const auto seconds = reader.le32(), micros = reader.le32();
        const auto captured = reader.le32(), original = reader.le32();
        if (!seconds || !micros || !captured || !original)
            break;
        const auto bytes = reader.take(*captured);
        if (bytes.size() != *captured)
            break;
        out.emplace_back(bytes.begin(), bytes.end());
    }
    return out;
}

inline std::string DataPath(const std::string& name) {
    return (testdata::DataFolder() / name).string();
}

// Decodes every cut of `frame` (lengths 0 to its size, each in a buffer of exactly that size so
// the sanitizers see any read past it) in every character code; texts stay within 128
// characters and ranges inside the cut.
inline void ExpectSafeAtEveryLength(const Bytes& frame) {
    for (size_t length = 0; length <= frame.size(); ++length) {
        const auto exact = std::make_unique<uint8_t[]>(length ? length : 1);
        std::copy(frame.begin(), frame.begin() + static_cast<long>(length), exact.get());
        for (int code = CHARCODE_ASCII; code <= CHARCODE_EBCDIC; ++code) {
            display::Buffer buffer;
            AnalyzeOutput(buffer.get(), exact.get(), static_cast<int>(length), 0, 0, code);
            ASSERT_NO_FATAL_FAILURE(display::ExpectLinesInsideCut(buffer.lines(), length));
        }
    }
}

}  // namespace iptest
