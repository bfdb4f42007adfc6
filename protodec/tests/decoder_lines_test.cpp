// Each capture in data/lines/ beside the lines the protocol tree shows for it: level, byte range
// and text of every line, one frame after another. TESTLIST names the cases (name, capture,
// expected text, character code, and for a cut copy its snap lengths). A decoder change shows
// as the first lines that differ; after an intended change, scripts/decoder-lines rewrites the
// expected texts so the diff is read in the commit. The captures are the frames of the decoder
// tests (fuzz/corpus/decoder) and the ready-made test frames, grouped by protocol family;
// scripts/decoder-lines --captures makes them again from those. The other character codes are
// left to the digest test, which covers them for the same frames.
//
// A capture as it stands reads no field past the end of its unit (each such read shows 0 for
// bytes that are not there). Its cut copies show each frame longer than a snap length as a
// capture with that snap length holds it, with the reads past the end it made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/entry_points.h"
#include "display_lines.h"
#include "framebytes/reader.h"
#include "frames.h"
#include "ip_test_support.h"
#include "long_aliases.h"
#include "packet_records/packet_check_info.h"
#include "protodec/classifier.h"
#include "protodec/decoder.h"
#include "test_data.h"

namespace {

using frames::Bytes;
using frames::operator+;

constexpr const char* kWriteVariable = "TARNWICK_WRITE_DECODER_LINES";
// The packet time every frame is decoded with: 2021-08-23 12:34:56.789 in the program's form.
constexpr uint32_t kTimeHigh = 9000;
constexpr uint32_t kTimeLow = 45296789;
constexpr size_t kMaxFrame = 1514;
constexpr size_t kShownDifferences = 8;
// The snap lengths of the cut copies --captures lists: the end of an IPv4 header, then into the
// transport headers, the applications' fixed fields and their longer bodies.
constexpr const char* kCutLengths = "34,64,128,256";

std::filesystem::path LinesFolder() {
    return testdata::DataFolder() / "lines";
}

struct Case {
    std::string name, capture, expected;
    int charCode = CHARCODE_ASCII;
    std::vector<size_t> cuts;  // a cut copy's snap lengths; none for the capture as it stands
};

// "34,64,128": lengths above 0 in rising order, else nothing.
std::vector<size_t> ReadCutLengths(const std::string& text) {
    std::vector<size_t> cuts;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        const size_t length = std::strtoul(item.c_str(), nullptr, 10);
        if (length == 0 || (!cuts.empty() && length <= cuts.back()))
            return {};
        cuts.push_back(length);
    }
    return cuts;
}

const std::map<std::string, int>& CharCodesByName() {
    static const std::map<std::string, int> codes = {
        {"ascii", CHARCODE_ASCII},     {"sjis", CHARCODE_SJIS}, {"jis", CHARCODE_JIS},
        {"unicode", CHARCODE_UNICODE}, {"euc", CHARCODE_EUC},   {"ebcdic", CHARCODE_EBCDIC}};
    return codes;
}

// TESTLIST: one case a line, "name capture expected charcode [snap lengths]"; '#' starts a
// comment.
std::vector<Case> ReadTestList() {
    std::vector<Case> cases;
    std::ifstream in(LinesFolder() / "TESTLIST");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Case entry;
        std::string code;
        std::string cuts;
        fields >> entry.name >> entry.capture >> entry.expected >> code >> cuts;
        entry.cuts = ReadCutLengths(cuts);
        const auto found = CharCodesByName().find(code);
        if (entry.expected.empty() || found == CharCodesByName().end() ||
            (!cuts.empty() && entry.cuts.empty())) {
            ADD_FAILURE() << "TESTLIST: cannot read \"" << line << "\"";
            continue;
        }
        entry.charCode = found->second;
        cases.push_back(entry);
    }
    return cases;
}

// Printable ASCII as it is; other bytes as \xNN, so that the files stay plain text.
std::string Printable(const char* text) {
    std::string out;
    for (size_t i = 0; i < DSP_TEXT_MAX && text[i]; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::string LineText(const DspLine& line) {
    if (line.level == DSP_SEPARATOR)
        return "  ----";
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "  %u %d-%d ", line.level, line.firstByte, line.lastByte);
    return std::string(prefix) + std::string(2 * std::min<uint32_t>(line.level, 4), ' ') +
           Printable(line.text);
}

// What AnalyzeOutput makes of one frame, and the reads past a unit's end that the call counted.
struct Decoded {
    int innermost = 0;
    int pastEndReads = 0;
    std::vector<std::string> lines;
};

Decoded DecodeFrame(const uint8_t* frame, size_t length, int charCode) {
    Decoded out;
    DspBuffer buffer{};
    {
        protodec::DecodeContext ctx(buffer, tw::FrameView(frame, length), charCode);
        out.innermost = protodec::AnalyzeFrame(ctx, kTimeHigh, kTimeLow);
        out.pastEndReads = ctx.pastEndReads();
    }
    for (int i = 0; i < buffer.count; ++i)
        out.lines.push_back(LineText(*buffer.lines[i]));
    DelDspBuffer(&buffer);
    return out;
}

void Append(std::vector<std::string>& out, std::string heading, const Decoded& decoded) {
    heading += ", innermost line " + std::to_string(decoded.innermost);
    if (decoded.pastEndReads > 0)
        heading += ", " + std::to_string(decoded.pastEndReads) + " read(s) past a unit's end";
    out.push_back(std::move(heading));
    out.insert(out.end(), decoded.lines.begin(), decoded.lines.end());
}

std::vector<std::string> DecodeCapture(const Case& entry, const std::vector<Bytes>& frames) {
    std::vector<std::string> out;
    for (size_t n = 0; n < frames.size(); ++n) {
        const Bytes& frame = frames[n];
        const Decoded decoded = DecodeFrame(frame.data(), frame.size(), entry.charCode);
        EXPECT_EQ(decoded.pastEndReads, 0)
            << entry.name << " frame " << n + 1 << ": fields read past the end of their unit";
        Append(out,
               "frame " + std::to_string(n + 1) + ": " + std::to_string(frame.size()) + " bytes",
               decoded);
    }
    return out;
}

// Each frame longer than a snap length, cut to it in a buffer of exactly that length (so that
// the sanitizers see a read past it); the frames a cut leaves whole are not shown again.
std::vector<std::string> DecodeCutCopies(const Case& entry, const std::vector<Bytes>& frames) {
    std::vector<std::string> out;
    for (const size_t cut : entry.cuts) {
        out.push_back("cut at " + std::to_string(cut) + " bytes");
        const auto exact = std::make_unique<uint8_t[]>(cut);
        for (size_t n = 0; n < frames.size(); ++n) {
            const Bytes& frame = frames[n];
            if (frame.size() <= cut)
                continue;
            std::copy_n(frame.begin(), cut, exact.get());
            Append(out,
                   "frame " + std::to_string(n + 1) + ": " + std::to_string(cut) + " of " +
                       std::to_string(frame.size()) + " bytes",
                   DecodeFrame(exact.get(), cut, entry.charCode));
        }
    }
    return out;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << '\n';
    ASSERT_TRUE(out.good()) << path;
}

// The first lines that differ, each with the frame it belongs to.
std::string Differences(const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual) {
    std::string shown, frame;
    size_t count = 0;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(no line)";
        const std::string got = i < actual.size() ? actual[i] : "(no line)";
        if (got.rfind("frame ", 0) == 0)
            frame = got;
        if (want == got)
            continue;
        if (++count > kShownDifferences)
            return shown + "\n  ...";
        shown += "\n  line " + std::to_string(i + 1) + " (in " + frame + ")\n  - " + want +
                 "\n  + " + got;
    }
    return shown;
}

// The frames a capture is made from: the decoder tests' frames, then the ready-made ones.
std::vector<Bytes> SourceFrames() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(testdata::DecoderCorpusFolder())) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // A corpus input: a choice byte and the two time words, then the frame.
    constexpr size_t kHeaderBytes = 9;
    std::vector<Bytes> out;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const tw::FrameView rest = tw::FrameView(data.data(), data.size()).from(kHeaderBytes);
        const size_t length = std::min(rest.size(), kMaxFrame);
        // A capture record holds at least one byte.
        if (length > 0)
            out.emplace_back(rest.data(), rest.data() + length);
    }
    using namespace frames;
    for (Bytes frame :
         {tcpIpv4(0), tcpIpv4(1460), tcpIpv4(512, 0x12), udpDns(), icmpEcho(), arpRequest(),
          icmpv6Echo(), tcpIpv6(), ipxRaw(), netbiosLlc(), udpDnsForwardPointer()})
        out.push_back(std::move(frame));
    return out;
}

bool IsUdpApplicationPort(uint16_t port) {
    for (const uint16_t known : {53, 67, 68, 69, 123, 137, 138, 161, 520})
        if (port == known)
            return true;
    return false;
}

// The protocol family a frame's capture belongs to, by the classifier's record.
std::string FamilyOf(const Bytes& frame) {
    PacketCheckInfo info{};
    if (frame.size() < 17)
        return "datalink";
    CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
    switch (info.protocolCode) {
        case PROTO_ARP:
        case PROTO_RARP:
            return "arp";
        case PROTO_IPX:
            return "ipx";
        case PROTO_NETBIOS:
            return "netbios";
        case PROTO_IPV6:
            return "ipv6";
        case PROTO_PPPOE:
        case PROTO_PPP_LCP:
        case PROTO_PPP_CHAP:
        case PROTO_PPP_PAP:
        case PROTO_PPP_IPCP:
            return "ppp";
        case PROTO_IP:
        case PROTO_IP_FRAGMENT:
            break;
        default:
            return "datalink";
    }
    if (info.transportOffset == 0)
        return "ipv4";
    switch (info.upperProtocol) {
        case frames::kTcp:
            return info.srcPort == 139 || info.dstPort == 139 ? "netbios_session" : "tcp";
        case frames::kUdp:
            return IsUdpApplicationPort(info.srcPort) || IsUdpApplicationPort(info.dstPort)
                       ? "udp_apps"
                       : "udp";
        case frames::kIcmp:
        case 2:  // IGMP
            return "icmp_igmp";
        default:
            return "ipv4";
    }
}

// A little-endian microsecond pcap file with Ethernet link type, readable by iptest::ReadCapture
// and by any capture tool.
void WritePcap(const std::filesystem::path& path, const std::vector<Bytes>& frames) {
    Bytes file = frames::le16(0xC3D4) + frames::le16(0xA1B2) + frames::le16(2) + frames::le16(4) +
                 Bytes(8, 0) + frames::le16(0xFFFF) + frames::le16(0) + frames::le16(1) +
                 frames::le16(0);
    auto le32 = [](uint32_t v) {
        return frames::le16(static_cast<uint16_t>(v)) +
               frames::le16(static_cast<uint16_t>(v >> 16));
    };
    uint32_t micros = 0;
    for (const Bytes& frame : frames) {
        const auto size = static_cast<uint32_t>(frame.size());
        file = file + le32(1629722096) + le32(++micros) + le32(size) + le32(size) + frame;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(out.good()) << path;
}

void WriteCaptures() {
    std::map<std::string, std::vector<Bytes>> families;
    for (Bytes& frame : SourceFrames())
        families[FamilyOf(frame)].push_back(std::move(frame));
    std::vector<std::string> list = {
        "# name capture expected charcode [snap lengths]: the protocol tree of each capture's",
        "# frames, or of its cut copies (scripts/decoder-lines rewrites the expected texts)"};
    auto add = [&list](const std::string& name, const std::string& capture) {
        list.push_back(name + " " + capture + " " + name + ".out ascii");
        list.push_back(name + "-cut " + capture + " " + name + "-cut.out ascii " + kCutLengths);
    };
    for (const auto& [family, frames] : families) {
        WritePcap(LinesFolder() / (family + ".pcap"), frames);
        add(family, family + ".pcap");
    }
    // The captures of real exchanges beside the decoder tests.
    for (const char* capture : {"ip_ping4", "ip_ping6", "ip_tcp", "ip_dns", "ip_igmp", "ip_mld"})
        add(capture, std::string("../") + capture + ".pcap");
    WriteTextLines(LinesFolder() / "TESTLIST", list);
}

class DecoderLinesTest : public ::testing::Test {
  private:
    frames::ScopedUtcWithoutAliases utc_;
    display::ScopedCodePage codePage_{"932"};
};

TEST_F(DecoderLinesTest, EveryCaptureDecodesToItsExpectedLines) {
    const char* write = std::getenv(kWriteVariable);
    if (write && std::string(write) == "captures")
        WriteCaptures();
    const std::vector<Case> cases = ReadTestList();
    ASSERT_FALSE(cases.empty()) << "no cases in " << (LinesFolder() / "TESTLIST");
    for (const Case& entry : cases) {
        const auto frames = iptest::ReadCapture((LinesFolder() / entry.capture).string());
        EXPECT_FALSE(frames.empty()) << entry.name << ": no frames in " << entry.capture;
        const std::vector<std::string> actual =
            entry.cuts.empty() ? DecodeCapture(entry, frames) : DecodeCutCopies(entry, frames);
        const auto expectedPath = LinesFolder() / entry.expected;
        if (write) {
            WriteTextLines(expectedPath, actual);
            continue;
        }
        const std::vector<std::string> expected = ReadTextLines(expectedPath);
        EXPECT_TRUE(expected == actual) << entry.name << ": the lines differ from "
                                        << expectedPath.string() << Differences(expected, actual);
    }
    if (write)
        GTEST_SKIP() << "wrote the expected lines in " << LinesFolder();
}

}  // namespace
