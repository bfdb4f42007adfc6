#pragma once

// Helpers of the Internet family's decoder tests: decoding one header directly, the lines of
// one protocol out of a whole analysis, frames from capture files, and the check that a frame
// decodes safely at every shorter length.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display_lines.h"
#include "framebytes/reader.h"
#include "frames.h"

namespace iptest {

using display::Line;
using frames::Bytes;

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

inline std::vector<std::string> Texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.text);
    return out;
}

inline bool HasText(const std::vector<Line>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.text == text)
            return true;
    }
    return false;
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
    return std::string(TW_TEST_DATA_DIR) + "/" + name;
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
            for (const auto& line : buffer.lines()) {
                ASSERT_LE(line.text.size(), 128u) << line.text;
                if (line.last == 0 || (line.first == -1 && line.last == -1))
                    continue;
                ASSERT_GE(line.first, 0) << line.text << " at length " << length;
                ASSERT_LE(line.first, line.last) << line.text << " at length " << length;
                ASSERT_LT(line.last, static_cast<int32_t>(length))
                    << line.text << " at length " << length;
            }
        }
    }
}

}  // namespace iptest
