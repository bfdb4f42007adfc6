#pragma once

// Display lines as plain values, for comparing what the decoder made with what a test expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/decode_context.h"
#include "frames.h"
#include "protodec/decoder.h"

namespace display {

struct Line {
    std::string text;
    uint32_t image = 0;
    uint32_t level = 0;
    int32_t first = 0;
    int32_t last = 0;
    uint32_t colorA = 0;
    uint32_t colorB = 0;
    friend bool operator==(const Line&, const Line&) = default;
};

inline void PrintTo(const Line& line, std::ostream* out) {
    *out << '"' << line.text << "\" image " << line.image << " level " << line.level << " bytes "
         << line.first << '-' << line.last << " colours " << line.colorA << ',' << line.colorB;
}

// Sets the platform's ANSI code page for its lifetime.
class ScopedCodePage {
  public:
    explicit ScopedCodePage(const char* codePage) {
        if (const char* old = std::getenv("TARNWICK_ACP"))
            previous_ = old;
        setenv("TARNWICK_ACP", codePage, 1);
    }
    ~ScopedCodePage() {
        if (previous_.empty())
            unsetenv("TARNWICK_ACP");
        else
            setenv("TARNWICK_ACP", previous_.c_str(), 1);
    }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

  private:
    std::string previous_;
};

// A DspBuffer that frees its lines when it goes.
class Buffer {
  public:
    Buffer() = default;
    ~Buffer() { DelDspBuffer(&buffer_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    DspBuffer* get() { return &buffer_; }
    std::vector<Line> lines() const {
        std::vector<Line> out;
        for (int i = 0; i < buffer_.count; ++i) {
            const DspLine& l = *buffer_.lines[i];
            out.push_back({l.text, l.image, l.level, l.firstByte, l.lastByte, l.colorA, l.colorB});
        }
        return out;
    }

  private:
    DspBuffer buffer_{};
};

// A decoding context over `frame` with its own buffer, the current offset at `offset`: for
// calling a line maker or a decoder directly, e.g. IpOutput(d.ctx(), d.rest()).
class Decoding {
  public:
    explicit Decoding(frames::Bytes frame, size_t offset = 0, int charCode = CHARCODE_ASCII)
        : frame_(std::move(frame)),
          ctx_(*buffer_.get(), tw::FrameView(frame_.data(), frame_.size()), charCode) {
        ctx_.setOffset(offset);
    }
    protodec::DecodeContext& ctx() { return ctx_; }
    // The frame from the current offset on.
    tw::FrameView rest() const {
        return tw::FrameView(frame_.data(), frame_.size()).from(ctx_.offset());
    }
    std::vector<Line> lines() const { return buffer_.lines(); }

  private:
    Buffer buffer_;
    frames::Bytes frame_;
    protodec::DecodeContext ctx_;
};

struct Analysis {
    int result = 0;
    std::vector<Line> lines;
};

inline Analysis Analyze(const frames::Bytes& frame, uint32_t timeHigh = 0, uint32_t timeLow = 0,
                        int charCode = CHARCODE_ASCII) {
    Buffer buffer;
    Analysis out;
    out.result = AnalyzeOutput(buffer.get(), frame.data(), static_cast<int>(frame.size()), timeHigh,
                               timeLow, charCode);
    out.lines = buffer.lines();
    return out;
}

inline std::vector<Line> Hex(const frames::Bytes& frame, int charCode = CHARCODE_ASCII) {
    Buffer buffer;
    HexOutput(buffer.get(), frame.data(), static_cast<int>(frame.size()), charCode);
    return buffer.lines();
}

// A banner as AddTitleLine makes it: "--- title " and dashes to 75 characters.
inline std::string Banner(const std::string& title) {
    std::string text = "--- " + title + " ";
    if (text.size() < 75)
        text.append(75 - text.size(), '-');
    return text;
}

inline Line Separator() {
    return {"", DSP_SEPARATOR, DSP_SEPARATOR, 0, 0, 0, 0};
}

// The lines from the first one whose text starts with `prefix` on (all lines when none does).
inline std::vector<Line> From(const std::vector<Line>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.rfind(prefix, 0) == 0)
            return {lines.begin() + static_cast<long>(i), lines.end()};
    }
    return lines;
}

inline std::vector<std::string> Texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.text);
    return out;
}

inline bool HasText(const std::vector<Line>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.text == text; });
}

// What a decoding of the first `length` bytes of a frame may make: texts within 128
// characters, and every range that names bytes inside those `length` bytes.
inline void ExpectLinesInsideCut(const std::vector<Line>& lines, size_t length) {
    for (const auto& line : lines) {
        ASSERT_LE(line.text.size(), 128u) << line.text;
        if (line.last == 0 || (line.first == -1 && line.last == -1))
            continue;
        ASSERT_GE(line.first, 0) << line.text << " at length " << length;
        ASSERT_LE(line.first, line.last) << line.text << " at length " << length;
        ASSERT_LT(line.last, static_cast<int32_t>(length)) << line.text << " at length " << length;
    }
}

}  // namespace display
