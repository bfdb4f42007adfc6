// Frames captured from real traffic (ARP, ping, ping6 with neighbour discovery, a TCP
// connection, a DNS query, an IGMPv2 join and an MLD report with its Hop-by-Hop header) in a
// network namespace of their own. ip_fixture_fields.tsv holds what an independent dissector
// read from the same captures (protodec/tools/ip_fixture_fields.py); every field it reports
// must appear with the same value in the decoder's lines.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display_lines.h"
#include "ip_test_support.h"

namespace {

using display::Analyze;
using display::Line;
using frames::Bytes;

const char* const kCaptures[] = {"ip_ping4.pcap", "ip_ping6.pcap", "ip_tcp.pcap",
                                 "ip_dns.pcap",   "ip_igmp.pcap",  "ip_mld.pcap"};

// field name -> its values in one frame
using Fields = std::map<std::string, std::vector<std::string>>;
// capture -> frame number -> fields
using Dissection = std::map<std::string, std::map<int, Fields>>;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        out.push_back(part);
    return out;
}

Dissection ReadDissection() {
    Dissection out;
    std::ifstream in(iptest::DataPath("ip_fixture_fields.tsv"));
    for (std::string line; std::getline(in, line);) {
        const auto columns = Split(line, '\t');
        if (columns.size() == 4)
            out[columns[0]][std::stoi(columns[1])][columns[2]] = Split(columns[3], ',');
    }
    return out;
}

unsigned long Number(const std::string& text) {
    return std::stoul(text, nullptr, 0);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// "02:00:00:00:00:01" as twelve upper-case digits.
std::string Mac(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != ':')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// An IPv6 address text as eight groups without compression, and its low 64 bits as four
// four-digit groups.
std::vector<uint16_t> Groups(const std::string& text) {
    uint8_t bytes[16] = {};
    EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), bytes), 1) << text;
    std::vector<uint16_t> groups;
    for (int i = 0; i < 8; ++i)
        groups.push_back(static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    return groups;
}
std::string FullIpv6(const std::string& text) {
    const auto g = Groups(text);
    return Format("%X:%X:%X:%X:%X:%X:%X:%X", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
}
std::string LowIpv6(const std::string& text) {
    const auto g = Groups(text);
    return Format("%.4X:%.4X:%.4X:%.4X", g[4], g[5], g[6], g[7]);
}

// " (OK)", " (NG)", or nothing when the dissector could not verify the sum.
std::string Verdict(const Fields& fields, const std::string& statusField) {
    const auto status = fields.find(statusField);
    if (status == fields.end())
        return "";
    return status->second[0] == "1" ? " (OK)" : status->second[0] == "0" ? " (NG)" : "";
}

std::string Checksum(const Fields& f, const std::string& field) {
    return Format("[Checksum] 0x%.4lX", Number(f.at(field)[0])) + Verdict(f, field + ".status");
}

// Texts the decoder's lines must contain for one field's values.
using Expectation =
    std::function<std::vector<std::string>(const Fields&, const std::vector<std::string>&)>;

Expectation Text(const char* format) {
    return [format](const Fields&, const std::vector<std::string>& v) {
        return std::vector<std::string>{Format(format, v[0].c_str())};
    };
}
// The first value as a number, formatted once or twice (decimal and hexadecimal forms).
Expectation Value(const char* format) {
    return [format](const Fields&, const std::vector<std::string>& v) {
        const unsigned long n = Number(v[0]);
        return std::vector<std::string>{Format(format, n, n)};
    };
}
// Every value, each formatted.
Expectation EachValue(const char* format, unsigned long factor = 1) {
    return [format, factor](const Fields&, const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (const auto& value : v)
            out.push_back(Format(format, Number(value) * factor));
        return out;
    };
}
// A 32-bit time stamp, in decimal and in hexadecimal.
Expectation Timestamp(const char* format) {
    return [format](const Fields&, const std::vector<std::string>& v) {
        const auto n = static_cast<uint32_t>(Number(v[0]));
        return std::vector<std::string>{Format(format, n, n)};
    };
}
Expectation ChecksumOf(const char* field) {
    return [field](const Fields& f, const std::vector<std::string>&) {
        return std::vector<std::string>{Checksum(f, field)};
    };
}
Expectation Nothing() {
    return
        [](const Fields&, const std::vector<std::string>&) { return std::vector<std::string>{}; };
}

const std::map<std::string, Expectation>& Expectations() {
    static const std::map<std::string, Expectation> table = {
        {"arp.hw.type", Text("[Hardware Type] %s")},
        {"arp.proto.type", Value("[Protocol Type] 0x%.4lX")},
        {"arp.hw.size", Text("[Hardware Address Length] %s byte(s)")},
        {"arp.proto.size", Text("[Protocol Address Length] %s byte(s)")},
        {"arp.opcode", Text("[Operation] %s ")},
        {"arp.src.hw_mac",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Sender Hardware Address] " + Mac(v[0]) + " "};
         }},
        {"arp.dst.hw_mac",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Target Hardware Address] " + Mac(v[0]) + " "};
         }},
        {"arp.src.proto_ipv4", Text("[Sender Protocol Address] %s ")},
        {"arp.dst.proto_ipv4", Text("[Target Protocol Address] %s ")},

        {"ip.version", Text("[Version] %s")},
        {"ip.hdr_len", Value("[Header Length] %lu (0x%.2lX) byte(s)")},
        {"ip.len", Value("[Total Length] %lu (0x%.4lX) byte(s)")},
        {"ip.id", Value("[ID] %lu (0x%.4lX)")},
        {"ip.flags.df", Text("[Don't Fragment] %s ")},
        {"ip.flags.mf", Text("[More Fragments] %s")},
        {"ip.frag_offset", Value("[Fragment offset] %lu (0x%.4lX) byte(s)")},
        {"ip.ttl", Text("[TTL] %s seconds/hops")},
        {"ip.proto", Text("[Protocol] %s ")},
        {"ip.checksum", ChecksumOf("ip.checksum")},
        {"ip.checksum.status", Nothing()},
        {"ip.src",
         [](const Fields& f, const std::vector<std::string>& v) {
             return std::vector<std::string>{
                 "[Source Address] " + v[0] + " ",
                 "IP Header [" + v[0] + "] --> [" + f.at("ip.dst")[0] + "]"};
         }},
        {"ip.dst", Text("[Destination Address] %s ")},
        {"ip.opt.type.copy", Text("[copied flag] %s")},
        {"ip.opt.type.class", Text("[option class] %s")},
        {"ip.opt.type.number", Text("[option no] %s")},

        {"icmp.type", Text("[Type] %s (")},
        {"icmp.code", Text("[Code] %s")},
        {"icmp.checksum", ChecksumOf("icmp.checksum")},
        {"icmp.checksum.status", Nothing()},
        {"icmp.ident", Value("[ID] %lu (0x%.4lX)")},  // the first value is the big-endian one
        {"icmp.seq", Value("[Sequence No] %lu (0x%.4lX)")},
        // The dissector takes the first 8 bytes of a ping's data as its send time, and over TCP
        // counts the data of a reassembled message (tcp.len counts the segment's).
        {"icmp.data_time", Nothing()},
        {"data.len",
         [](const Fields& f, const std::vector<std::string>& v) {
             if (f.count("tcp.srcport"))
                 return std::vector<std::string>{};
             const unsigned long n = Number(v[0]) + (f.count("icmp.data_time") ? 8 : 0);
             return std::vector<std::string>{Format("[Data] %lu (0x%.4lX) byte(s) ", n, n)};
         }},

        // The version and the type are the two halves of the type byte: an IGMPv2 report
        // (0x16) shows version 1 and type 6.
        {"igmp.type",
         [](const Fields&, const std::vector<std::string>& v) {
             const unsigned long type = Number(v[0]);
             return std::vector<std::string>{Format("[Version] %lu", type >> 4),
                                             Format("[Type] %lu", type & 0x0F)};
         }},
        {"igmp.checksum", ChecksumOf("igmp.checksum")},
        {"igmp.checksum.status", Nothing()},
        {"igmp.maddr", Text("[Group Address] %s")},

        {"ipv6.version", Text("[Version] %s")},
        {"ipv6.tclass", Value("[Traffic Class] %lu")},
        {"ipv6.flow", Value("[Flow Label] %lu (0x%.8lX)")},
        {"ipv6.plen", Value("[Payload length] %lu (0x%.4lX) byte(s)")},
        {"ipv6.nxt", Text("[Next Header] %s ")},
        {"ipv6.hlim", Text("[Hop Limit] %s hop(s)")},
        {"ipv6.src",
         [](const Fields& f, const std::vector<std::string>& v) {
             const std::string& dst = f.at("ipv6.dst")[0];
             return std::vector<std::string>{
                 "[Source Address] " + Upper(v[0]) + " ",
                 "IPv6 Header [..." + LowIpv6(v[0]) + "] --> [..." + LowIpv6(dst) + "]"};
         }},
        {"ipv6.dst",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Destination Address] " + Upper(v[0]) + " "};
         }},
        {"ipv6.hopopts.nxt", Text("[Next Header] %s ")},
        {"ipv6.hopopts.len",
         [](const Fields&, const std::vector<std::string>& v) {
             const unsigned long n = Number(v[0]);
             return std::vector<std::string>{Format("[Next Header Length] %lu (%lu byte(s))", n, n * 8)};
         }},

        {"icmpv6.type", Text("[Type] %s (")},
        {"icmpv6.code", Text("[Code] %s ")},
        {"icmpv6.checksum", ChecksumOf("icmpv6.checksum")},
        {"icmpv6.checksum.status", Nothing()},
        {"icmpv6.echo.identifier", Value("[ID] %lu (0x%.4lX)")},
        {"icmpv6.echo.sequence_number", Value("[Sequence No] %lu (0x%.4lX)")},
        {"icmpv6.nd.ns.target_address",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Target Address] " + FullIpv6(v[0])};
         }},
        {"icmpv6.nd.na.target_address",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Target Address] " + FullIpv6(v[0])};
         }},
        {"icmpv6.nd.na.flag.r", Text("[R] %s ")},
        {"icmpv6.nd.na.flag.s", Text("[S] %s ")},
        {"icmpv6.nd.na.flag.o", Text("[O] %s")},
        {"icmpv6.opt.type", EachValue("[Option Type] %lu (")},
        {"icmpv6.opt.length", EachValue("[Option Length] %lu byte(s)", 8)},
        {"icmpv6.opt.linkaddr",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Link-Layer Address] " + Mac(v[0])};
         }},
        {"icmpv6.mld.maximum_response_delay", Text("[Maximun Response Delay] %s msec")},
        {"icmpv6.mld.multicast_address",
         [](const Fields&, const std::vector<std::string>& v) {
             return std::vector<std::string>{"[Multicast Address] " + FullIpv6(v[0])};
         }},

        {"tcp.srcport",
         [](const Fields& f, const std::vector<std::string>& v) {
             return std::vector<std::string>{
                 "[Source Port] " + v[0] + " ",
                 "TCP Header [" + v[0] + "] --> [" + f.at("tcp.dstport")[0] + "]"};
         }},
        {"tcp.dstport", Text("[Destination Port] %s ")},
        {"tcp.seq_raw", Value("[Sequence No] %lu (0x%.8lX)")},
        {"tcp.ack_raw", Value("[Acknowledgment No] %lu (0x%.8lX)")},
        {"tcp.hdr_len", Value("[Data Offset] %lu (0x%.4lX) byte(s)")},
        {"tcp.flags.urg", Text("[URG] %s ")},
        {"tcp.flags.ack", Text("[ACK] %s ")},
        {"tcp.flags.push", Text("[PSH] %s ")},
        {"tcp.flags.reset", Text("[RST] %s ")},
        {"tcp.flags.syn", Text("[SYN] %s ")},
        {"tcp.flags.fin", Text("[FIN] %s")},
        {"tcp.window_size_value", Value("[Window] %lu (0x%.4lX) byte(s)")},
        {"tcp.checksum", ChecksumOf("tcp.checksum")},
        {"tcp.checksum.status", Nothing()},
        {"tcp.urgent_pointer", Text("[Urgent Pointer] %s")},
        {"tcp.option_kind", Nothing()},  // compared in order below
        {"tcp.options.mss_val", Value("(Maximum Segment Size = %lu (0x%.4lX) byte(s))")},
        {"tcp.options.wscale.shift", Text("(Window Scale = %s)")},
        {"tcp.options.timestamp.tsval", Timestamp("[TS Value] %u (0x%.4X) ")},
        {"tcp.options.timestamp.tsecr", Timestamp("[TS Echo Reply] %u (0x%.4X) ")},
        {"tcp.len",
         [](const Fields&, const std::vector<std::string>& v) {
             const unsigned long n = Number(v[0]);
             return n ? std::vector<std::string>{Format("[Data] %lu (0x%.4lX) byte(s) ", n, n)}
                      : std::vector<std::string>{};
         }},

        {"udp.srcport",
         [](const Fields& f, const std::vector<std::string>& v) {
             return std::vector<std::string>{
                 "[Source Port] " + v[0] + " ",
                 "UDP Header [" + v[0] + "] --> [" + f.at("udp.dstport")[0] + "]"};
         }},
        {"udp.dstport", Text("[Destination Port] %s ")},
        {"udp.length", Value("[Data Length] %lu (0x%.4lX) byte(s)")},
        {"udp.checksum", ChecksumOf("udp.checksum")},
        {"udp.checksum.status", Nothing()},
    };
    return table;
}

bool AnyLineContains(const std::vector<Line>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The kinds of the "[Kind] n ..." lines, in order.
std::vector<std::string> OptionKinds(const std::vector<Line>& lines) {
    std::vector<std::string> kinds;
    for (const auto& line : lines) {
        if (line.text.rfind("[Kind] ", 0) == 0)
            kinds.push_back(std::to_string(std::stoul(line.text.substr(7))));
    }
    return kinds;
}

TEST(IpFixtures, EveryFieldTheIndependentDissectorReportsIsShownWithTheSameValue) {
    const Dissection dissection = ReadDissection();
    size_t checked = 0;
    for (const char* capture : kCaptures) {
        const auto frames = iptest::ReadCapture(iptest::DataPath(capture));
        ASSERT_FALSE(frames.empty()) << capture;
        const auto& byFrame = dissection.at(capture);
        for (size_t i = 0; i < frames.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            const auto found = byFrame.find(number);
            ASSERT_NE(found, byFrame.end()) << capture << " frame " << number;
            const Fields& fields = found->second;
            const auto lines = Analyze(frames[i]).lines;
            for (const auto& [field, values] : fields) {
                const auto expectation = Expectations().find(field);
                ASSERT_NE(expectation, Expectations().end()) << "no comparison for " << field;
                for (const auto& text : expectation->second(fields, values)) {
                    EXPECT_TRUE(AnyLineContains(lines, text))
                        << capture << " frame " << number << " " << field << ": " << text;
                    ++checked;
                }
            }
            if (const auto kinds = fields.find("tcp.option_kind"); kinds != fields.end()) {
                EXPECT_EQ(OptionKinds(lines), kinds->second) << capture << " frame " << number;
            }
        }
    }
    EXPECT_GT(checked, 500u);
}

TEST(IpFixtures, EveryCapturedFrameDecodesAtEveryShorterLength) {
    for (const char* capture : kCaptures) {
        for (const auto& frame : iptest::ReadCapture(iptest::DataPath(capture)))
            iptest::ExpectSafeAtEveryLength(frame);
    }
}

}  // namespace
