#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_makers.h"
#include "display_lines.h"
#include "frames.h"

namespace {

using display::Buffer;
using display::Decoding;
using display::Line;
using namespace frames;

constexpr protodec::LineAttrs kField{1, 1, {0, 0}, 0, 0};

std::vector<Line> Concat(std::vector<std::vector<Line>> parts) {
    std::vector<Line> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Calls that add to a buffer someone did not empty keep the earlier lines where they were.
TEST(LineStoreTest, LaterCallsAppendAndEarlierLinesStay) {
    const Bytes first = udpDns(), second = tcpIpv4(512), third = icmpv6Echo();
    Buffer buffer;
    AnalyzeOutput(buffer.get(), first.data(), static_cast<int>(first.size()), 9000, 0,
                  CHARCODE_ASCII);
    const DspLine* firstLine = buffer.get()->lines[0];
    const char* firstText = firstLine->text;
    AnalyzeOutput(buffer.get(), second.data(), static_cast<int>(second.size()), 9000, 0,
                  CHARCODE_SJIS);
    HexOutput(buffer.get(), third.data(), static_cast<int>(third.size()), CHARCODE_UNICODE);
    EXPECT_EQ(buffer.get()->lines[0], firstLine);
    EXPECT_EQ(buffer.get()->lines[0]->text, firstText);
    EXPECT_EQ(buffer.lines(), Concat({display::Analyze(first, 9000).lines,
                                      display::Analyze(second, 9000, 0, CHARCODE_SJIS).lines,
                                      display::Hex(third, CHARCODE_UNICODE)}));
    DelDspBuffer(buffer.get());
    const DspBuffer empty{};
    EXPECT_EQ(buffer.get()->lines, empty.lines);
    EXPECT_EQ(buffer.get()->count, 0);
    EXPECT_EQ(buffer.get()->capacity, 0);
    EXPECT_EQ(buffer.get()->storage, empty.storage);
}

// Two decodings at once on one thread each keep their own lines, readable while they decode.
TEST(LineStoreTest, InterleavedDecodingsKeepTheirOwnLines) {
    Decoding a(filler(20)), b(filler(20));
    for (int i = 0; i < 300; ++i) {
        AddLine(a.ctx(), kField, "a%d", i);
        AddLine(b.ctx(), kField, "b%d", i);
        ASSERT_EQ(a.lines().back().text, "a" + std::to_string(i));
    }
    const auto linesA = a.lines(), linesB = b.lines();
    ASSERT_EQ(linesA.size(), 300u);
    ASSERT_EQ(linesB.size(), 300u);
    EXPECT_EQ(linesA[299].text, "a299");
    EXPECT_EQ(linesB[0].text, "b0");
}

// Texts are packed at their length: the empty, the longest and the cut ones stay exact.
TEST(LineStoreTest, TextsOfEveryLengthStayExact) {
    const std::string longest(DSP_TEXT_MAX, 'x');
    const std::vector<std::string> texts = {"", "a", longest, longest + "cut", "", "after"};
    Buffer buffer;
    {
        protodec::DecodeContext ctx(*buffer.get(), tw::FrameView(nullptr, 0), CHARCODE_ASCII);
        for (const auto& text : texts)
            AddLine(ctx, kField, "%s", text.c_str());
    }
    const auto lines = buffer.lines();
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(lines[i].text, texts[i].substr(0, DSP_TEXT_MAX)) << i;
}

}  // namespace
