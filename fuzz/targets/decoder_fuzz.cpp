// AnalyzeOutput and HexOutput on any frame of up to 1514 bytes, in each character code.
// Input: one byte whose low 7 bits modulo 6 are the character code and whose bit 7 sets the
// ANSI code page to UTF-8 instead of the default 932, the two words of the packet time
// (little-endian timeHigh, timeLow), then the frame.
//
// Besides the sanitizers' findings it checks the decoder's own bounds: a text of at most 128
// characters, byte ranges inside the frame, an innermost-header index among the lines, a bounded
// number of lines, and a bounded time per frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framebytes/reader.h"
#include "fuzz_support.h"
#include "long_aliases.h"
#include "protodec/decoder.h"

namespace {

constexpr size_t kMaxFrame = 1514;
constexpr size_t kHeaderBytes = 9;
// The decoder stops every call at 2048 lines, and no tighter bound holds: frames of the tests
// reach 900 lines (a DNS message of many short records), and a TFTP request with many option
// pairs reaches 2048, since each of its texts wraps over the rest of the message.
constexpr int kMaxLinesPerFrame = 2048;
// A millisecond a frame without sanitizers; these builds run several times slower. A slow run
// is timed twice more before it counts, so that a busy machine gives no finding.
constexpr auto kMaxTimePerFrame = std::chrono::milliseconds(50);
constexpr int kTimings = 3;

// The platform reads the code page from the environment at every call.
void UseCodePage(bool utf8) {
    static bool current = false;
    if (utf8 == current)
        return;
    current = utf8;
    if (utf8) {
        ::setenv("TARNWICK_ACP", "65001", 1);
    } else {
        ::unsetenv("TARNWICK_ACP");
    }
}

std::string Describe(const DspLine& line, size_t frameLength) {
    const std::string text(line.text, ::strnlen(line.text, DSP_TEXT_MAX + 1));
    return "\"" + text + "\" bytes " + std::to_string(line.firstByte) + "-" +
           std::to_string(line.lastByte) + " of a frame of " + std::to_string(frameLength);
}

void CheckLines(const DspBuffer& buffer, size_t frameLength, int maxLines) {
    FUZZ_CHECK(buffer.count >= 0 && buffer.count <= maxLines, std::to_string(buffer.count));
    for (int i = 0; i < buffer.count; ++i) {
        const DspLine& line = *buffer.lines[i];
        FUZZ_CHECK(line.text != nullptr, std::to_string(i));
        FUZZ_CHECK(::strnlen(line.text, DSP_TEXT_MAX + 1) <= DSP_TEXT_MAX,
                   Describe(line, frameLength));
        if (line.lastByte == 0 || (line.firstByte == -1 && line.lastByte == -1))
            continue;
        FUZZ_CHECK(line.firstByte >= 0 && line.firstByte <= line.lastByte &&
                       static_cast<size_t>(line.lastByte) < frameLength,
                   Describe(line, frameLength));
    }
}

// DelDspBuffer leaves the buffer as it found it before the first use.
void CheckReleased(const DspBuffer& buffer) {
    FUZZ_CHECK(buffer.lines == nullptr && buffer.count == 0 && buffer.capacity == 0 &&
                   buffer.storage == nullptr,
               "DelDspBuffer left the buffer filled");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    frames::LoadLongAliases();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tw::FrameView input(data, size);
    const uint8_t choice = input.u8(0).value_or(0);
    const int charCode = (choice & 0x7F) % 6;
    UseCodePage((choice & 0x80) != 0);
    const uint32_t timeHigh = input.le32(1).value_or(0);
    const uint32_t timeLow = input.le32(5).value_or(0);
    const tw::FrameView rest = input.from(kHeaderBytes);
    const fuzz::ExactBytes frame(rest.data(), rest.size() < kMaxFrame ? rest.size() : kMaxFrame);
    const int length = static_cast<int>(frame.size());

    DspBuffer buffer{};
    int innermost = 0;
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < kTimings && fastest > kMaxTimePerFrame; ++run) {
        DelDspBuffer(&buffer);
        const auto start = std::chrono::steady_clock::now();
        innermost = AnalyzeOutput(&buffer, frame.data(), length, timeHigh, timeLow, charCode);
        fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
    }
    FUZZ_CHECK(
        fastest <= kMaxTimePerFrame,
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(fastest).count()) +
            " us for one frame");
    CheckLines(buffer, frame.size(), kMaxLinesPerFrame);
    FUZZ_CHECK(innermost >= 0 && (innermost == 0 || innermost < buffer.count),
               std::to_string(innermost));
    DelDspBuffer(&buffer);
    CheckReleased(buffer);

    FUZZ_CHECK(HexOutput(&buffer, frame.data(), length, charCode) == 0, "HexOutput result");
    const int hexLines = static_cast<int>((frame.size() + 15) / 16);
    FUZZ_CHECK(buffer.count == hexLines, std::to_string(buffer.count));
    CheckLines(buffer, frame.size(), hexLines);
    DelDspBuffer(&buffer);
    CheckReleased(buffer);
    return 0;
}
