// Every line the decoder makes for the fuzz corpus, the capture fixtures and the ready-made test
// frames, in every character code, through both entry points, folded into one digest per input
// group and compared with the digests in data/decoder_digest.txt. These are the frames of the
// expected-text captures, all well formed as far as their decoders go: none reads a field past
// the end of its unit. A change of any byte of a
// text, of an image, level, range or colour, or of a return value shows as the group it
// touched, with the first lines that differ from those of the last matching run in the same
// build folder (kept under decoder_digest_lines/). After an intended change of the lines,
// regenerate the file with
//   TARNWICK_WRITE_DECODER_DIGEST=1 build/default/bin/protodec_tests
//       --gtest_filter='DecoderDigest*'
// and commit it with that change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "aliasdb/alias_store.h"
#include "dispatch/entry_points.h"
#include "display_lines.h"
#include "framebytes/reader.h"
#include "frames.h"
#include "ip_test_support.h"
#include "long_aliases.h"
#include "protodec/decoder.h"
#include "test_data.h"
#include "win_testing/build_folder.h"

namespace {

using frames::Bytes;

constexpr const char* kDigestFile = "decoder_digest.txt";
constexpr const char* kWriteVariable = "TARNWICK_WRITE_DECODER_DIGEST";
constexpr int kCharCodes[] = {CHARCODE_ASCII,   CHARCODE_SJIS, CHARCODE_JIS,
                              CHARCODE_UNICODE, CHARCODE_EUC,  CHARCODE_EBCDIC};
constexpr const char* kCharCodeNames[] = {"ascii", "sjis", "jis", "unicode", "euc", "ebcdic"};

// A frame to decode with its packet time and the ANSI code page it is decoded under.
struct Input {
    Bytes frame;
    uint32_t timeHigh = 9000;
    uint32_t timeLow = 45296789;
    bool utf8 = false;
};

// 64-bit FNV-1a.
class Digest {
  public:
    void add(const void* data, size_t length) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < length; ++i) {
            value_ ^= bytes[i];
            value_ *= 0x100000001B3ull;
        }
    }
    void add(uint32_t word) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                  static_cast<uint8_t>(word >> 16),
                                  static_cast<uint8_t>(word >> 24)};
        add(bytes, sizeof bytes);
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

  private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

// The lines of one group, character code and entry point, one text a line as they are shown
// when they differ: "frame N: text [image level first-last colours]".
using LineTexts = std::vector<std::string>;

std::string LineText(size_t frame, const DspLine& line) {
    char fields[96];
    std::snprintf(fields, sizeof fields, " [%u %u %d-%d %08X %08X]", line.image, line.level,
                  line.firstByte, line.lastByte, line.colorA, line.colorB);
    return "frame " + std::to_string(frame) + ": " +
           std::string(line.text, ::strnlen(line.text, DSP_TEXT_MAX + 1)) + fields;
}

void AddLines(Digest& digest, LineTexts& texts, size_t frame, const DspBuffer& buffer, int result) {
    digest.add(static_cast<uint32_t>(result));
    digest.add(static_cast<uint32_t>(buffer.count));
    texts.push_back("frame " + std::to_string(frame) + ": returns " + std::to_string(result) +
                    ", " + std::to_string(buffer.count) + " lines");
    for (int i = 0; i < buffer.count; ++i) {
        const DspLine& line = *buffer.lines[i];
        // The text with its NUL, so that "ab"+"c" and "a"+"bc" differ.
        digest.add(line.text, ::strnlen(line.text, DSP_TEXT_MAX + 1) + 1);
        for (const uint32_t field :
             {line.image, line.level, static_cast<uint32_t>(line.firstByte),
              static_cast<uint32_t>(line.lastByte), line.colorA, line.colorB})
            digest.add(field);
        texts.push_back(LineText(frame, line));
    }
}

// The corpus files in name order, each turned into a frame as the decoder fuzz target does:
// a choice byte (bit 7: UTF-8 code page), the two little-endian time words, then the frame.
std::vector<Input> CorpusInputs() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(testdata::DecoderCorpusFolder())) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    constexpr size_t kHeaderBytes = 9, kMaxFrame = 1514;
    std::vector<Input> inputs;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const tw::FrameView view(data.data(), data.size());
        const tw::FrameView rest = view.from(kHeaderBytes);
        const size_t length = std::min(rest.size(), kMaxFrame);
        Input input;
        input.frame.assign(rest.data(), rest.data() + length);
        input.utf8 = (view.u8(0).value_or(0) & 0x80) != 0;
        input.timeHigh = view.le32(1).value_or(0);
        input.timeLow = view.le32(5).value_or(0);
        inputs.push_back(std::move(input));
    }
    return inputs;
}

std::vector<Input> CaptureInputs(const char* name) {
    std::vector<Input> inputs;
    for (Bytes& frame : iptest::ReadCapture(iptest::DataPath(name)))
        inputs.push_back({std::move(frame)});
    return inputs;
}

std::vector<Input> ReadyMadeInputs() {
    using namespace frames;
    std::vector<Input> inputs;
    for (Bytes frame :
         {tcpIpv4(0), tcpIpv4(1460), tcpIpv4(512, 0x12), udpDns(), icmpEcho(), arpRequest(),
          icmpv6Echo(), tcpIpv6(), ipxRaw(), netbiosLlc(), udpDnsForwardPointer()})
        inputs.push_back({std::move(frame)});
    // The other form of packet time: seconds since 1970, shown in local time.
    inputs.push_back({tcpIpv4(0), 1700000000u, 123456u});
    return inputs;
}

std::map<std::string, std::vector<Input>> InputGroups() {
    std::map<std::string, std::vector<Input>> groups;
    groups["corpus"] = CorpusInputs();
    for (const char* capture : {"ip_ping4.pcap", "ip_ping6.pcap", "ip_tcp.pcap", "ip_dns.pcap",
                                "ip_igmp.pcap", "ip_mld.pcap"})
        groups[capture] = CaptureInputs(capture);
    groups["frames"] = ReadyMadeInputs();
    return groups;
}

// The entry points' work on a context of the test's own (see dispatch/entry_points.h), which
// adds what the call counted to `pastEndReads`.
int Analyze(DspBuffer& buffer, const Input& input, int charCode, int& pastEndReads) {
    const tw::FrameView frame(input.frame.data(), input.frame.size());
    protodec::DecodeContext ctx(buffer, frame, charCode);
    const int innermost = protodec::AnalyzeFrame(ctx, input.timeHigh, input.timeLow);
    pastEndReads += ctx.pastEndReads();
    return innermost;
}

int Hex(DspBuffer& buffer, const Input& input, int charCode, int& pastEndReads) {
    protodec::DecodeContext ctx(buffer, tw::FrameView(input.frame.data(), input.frame.size()),
                                charCode);
    protodec::HexFrame(ctx);
    pastEndReads += ctx.pastEndReads();
    return 0;
}

// group/charcode/entry point -> digest, and "all" over every group in name order; `lines`
// gets the lines behind each digest, `pastEndReads` the reads past a unit's end of each.
std::map<std::string, std::string> ComputeDigests(std::map<std::string, LineTexts>& lines,
                                                  std::map<std::string, int>& pastEndReads) {
    std::map<std::string, std::string> digests;
    Digest all;
    for (const auto& [group, inputs] : InputGroups()) {
        for (size_t c = 0; c < std::size(kCharCodes); ++c) {
            const std::string key = group + "/" + kCharCodeNames[c];
            LineTexts& analyzedLines = lines[key + "/analyze"];
            LineTexts& hexedLines = lines[key + "/hex"];
            int& analyzedReads = pastEndReads[key + "/analyze"];
            int& hexedReads = pastEndReads[key + "/hex"];
            Digest analyzed, hexed;
            for (size_t frame = 0; frame < inputs.size(); ++frame) {
                const Input& input = inputs[frame];
                display::ScopedCodePage codePage(input.utf8 ? "65001" : "932");
                DspBuffer buffer{};
                const int innermost = Analyze(buffer, input, kCharCodes[c], analyzedReads);
                AddLines(analyzed, analyzedLines, frame, buffer, innermost);
                DelDspBuffer(&buffer);
                const int hexResult = Hex(buffer, input, kCharCodes[c], hexedReads);
                AddLines(hexed, hexedLines, frame, buffer, hexResult);
                DelDspBuffer(&buffer);
            }
            digests[key + "/analyze"] = analyzed.hex();
            digests[key + "/hex"] = hexed.hex();
            all.add(analyzed.hex().data(), 16);
            all.add(hexed.hex().data(), 16);
        }
        digests[group + "/frames"] = std::to_string(inputs.size());
    }
    digests["all"] = all.hex();
    return digests;
}

std::string DigestPath() {
    return iptest::DataPath(kDigestFile);
}

std::map<std::string, std::string> ReadDigests() {
    std::map<std::string, std::string> digests;
    std::ifstream in(DigestPath());
    for (std::string key, value; in >> key >> value;)
        digests[key] = value;
    return digests;
}

void WriteDigests(const std::map<std::string, std::string>& digests) {
    const std::string path = DigestPath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [key, value] : digests)
            out << key << ' ' << value << '\n';
        ASSERT_TRUE(out.good()) << temporary;
    }
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0) << path;
}

// The lines of the last run that matched the committed digests are kept in the build folder,
// so that a run that does not match can show where its lines first differ.
std::filesystem::path LinesPath(const std::string& key, const char* kind) {
    std::string name = key;
    std::replace(name.begin(), name.end(), '/', '.');
    return win_testing::BuildFolder() / "decoder_digest_lines" / (name + kind);
}

void WriteLines(const std::filesystem::path& path, const LineTexts& texts) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& text : texts)
        out << text << '\n';
}

LineTexts ReadLines(const std::filesystem::path& path) {
    LineTexts texts;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);)
        texts.push_back(text);
    return texts;
}

// The first few lines that differ from those of the last matching run, or where to find the
// lines when no run has matched in this build folder yet.
std::string FirstChangedLines(const std::string& key, const LineTexts& actual) {
    const std::filesystem::path good = LinesPath(key, ".txt");
    const std::filesystem::path now = LinesPath(key, ".actual.txt");
    WriteLines(now, actual);
    if (!std::filesystem::exists(good))
        return "\n  (no matching run kept in this build folder; the lines are in " + now.string() +
               ")";
    const LineTexts expected = ReadLines(good);
    std::string shown;
    int differences = 0;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()) && differences < 3; ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(no line)";
        const std::string got = i < actual.size() ? actual[i] : "(no line)";
        if (want == got)
            continue;
        shown += "\n  expected " + want + "\n  actual   " + got;
        ++differences;
    }
    return shown + "\n  (all lines: " + good.string() + " and " + now.string() + ")";
}

class DecoderDigestTest : public ::testing::Test {
  protected:
    void SetUp() override { frames::LoadLongAliases(); }

  private:
    frames::ScopedUtcWithoutAliases utc_;
};

TEST_F(DecoderDigestTest, EveryGroupDecodesToTheCommittedLines) {
    std::map<std::string, LineTexts> lines;
    std::map<std::string, int> pastEndReads;
    const auto digests = ComputeDigests(lines, pastEndReads);
    for (const auto& [key, reads] : pastEndReads)
        EXPECT_EQ(reads, 0) << key << ": fields read past the end of their unit";
    if (std::getenv(kWriteVariable)) {
        WriteDigests(digests);
        for (const auto& [key, texts] : lines)
            WriteLines(LinesPath(key, ".txt"), texts);
        GTEST_SKIP() << "wrote " << DigestPath();
    }
    const auto expected = ReadDigests();
    ASSERT_FALSE(expected.empty()) << "no digests in " << DigestPath();
    ASSERT_GT(std::stoi(digests.at("corpus/frames")), 0) << testdata::DecoderCorpusFolder();
    bool allMatch = true;
    for (const auto& [key, value] : expected) {
        const auto found = digests.find(key);
        const bool match = found != digests.end() && found->second == value;
        allMatch = allMatch && match;
        const auto texts = lines.find(key);
        EXPECT_TRUE(match) << key << ": lines differ from the committed ones"
                           << (!match && texts != lines.end()
                                   ? FirstChangedLines(key, texts->second)
                                   : std::string());
    }
    EXPECT_EQ(digests.size(), expected.size());
    if (allMatch && digests.size() == expected.size()) {
        for (const auto& [key, texts] : lines)
            WriteLines(LinesPath(key, ".txt"), texts);
    }
}

}  // namespace
