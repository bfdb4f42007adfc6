// Times the first AnalyzeOutput of this process, on a TCP segment with text data, and prints
// the nanoseconds it took. The character code is the first argument.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "../lan_mix.h"
#include "protodec/decoder.h"

int main(int argc, char** argv) {
    const int charCode = argc > 1 ? std::atoi(argv[1]) : CHARCODE_ASCII;
    const frames::Bytes frame = frames::padded(frames::ethernet(
        0x0800, frames::ipv4({}, frames::tcp(1025, 80, 0x18, bench::TextPayload(512, 0)))));
    DspBuffer buffer{};
    const auto start = std::chrono::steady_clock::now();
    AnalyzeOutput(&buffer, frame.data(), static_cast<int>(frame.size()), 9000, 45296789, charCode);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    DelDspBuffer(&buffer);
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    return buffer.count == 0 ? 0 : 1;
}
