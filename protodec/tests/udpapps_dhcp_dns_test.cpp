#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/names.h"
#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "udpapps/dhcp_names.h"
#include "udpapps_test_support.h"

namespace {

using namespace apptest;
using protodec::DhcpOutput;
using protodec::DnsOutput;

constexpr apptest::Lines kDhcp{protodec::kDhcpStyle};
constexpr apptest::Lines kDns{protodec::kDnsStyle};

// The 236 fixed bytes of a client's request from 00 66 77 88 99 AA, broadcast flag set.
Bytes bootpFixed(uint8_t op = 1) {
    Bytes out = Bytes{op, 1, 6, 0} + Be32(0x3903F326) + be16(0) + be16(0x8000) + Bytes(16, 0) +
                Bytes{0x00, 0x66, 0x77, 0x88, 0x99, 0xAA} + Bytes(10, 0);
    out.resize(236, 0);
    return out;
}

Bytes withCookie(const Bytes& options) {
    return bootpFixed() + Bytes{99, 130, 83, 99} + options;
}

Bytes dhcpDiscover() {
    return withCookie(Bytes{53, 1, 1} + Bytes{61, 7, 1, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA} +
                      Bytes{55, 4, 1, 3, 6, 82} + Bytes{255});
}

Bytes dnsName(const std::vector<std::string>& labels) {
    Bytes out;
    for (const auto& label : labels)
        out = out + Bytes{static_cast<uint8_t>(label.size())} + Text(label);
    return out + Bytes{0};
}

Bytes dnsHeader(uint16_t flags, uint16_t qd, uint16_t an, uint16_t ns = 0, uint16_t ar = 0) {
    return be16(0x1A2B) + be16(flags) + be16(qd) + be16(an) + be16(ns) + be16(ar);
}

Bytes dnsQuery() {
    return dnsHeader(0x0100, 1, 0) + dnsName({"www", "example", "com"}) + be16(1) + be16(1);
}

Bytes dnsRecord(const Bytes& name, uint16_t type, const Bytes& rdata) {
    return name + be16(type) + be16(1) + Be32(3600) + be16(static_cast<uint16_t>(rdata.size())) +
           rdata;
}

// The query with one answer of `type` whose name points at the question's name.
Bytes dnsResponse(uint16_t type, const Bytes& rdata) {
    const Bytes query = dnsQuery();
    return dnsHeader(0x8180, 1, 1) + Bytes(query.begin() + 12, query.end()) +
           dnsRecord({0xC0, 0x0C}, type, rdata);
}

TEST(DhcpTest, DiscoverShowsTheFixedFieldsAndThreeOptions) {
    const std::vector<Line> want = {
        Separator(),
        kDhcp.banner("DHCP Packet (Discover)", 0, 258),
        kDhcp.field("[op code] 1 (BOOTREQUEST)", 0, 0),
        kDhcp.field("[hardware address type] 1 (Ethernet)", 1, 1),
        kDhcp.field("[hardware address length] 6 ", 2, 2),
        kDhcp.field("[hops] 0 hop(s)", 3, 3),
        kDhcp.field("[transaction ID] 956560166 (0x3903F326)", 4, 7),
        kDhcp.field("[elapsed] 0 second(s)", 8, 9),
        kDhcp.field("[flags] 0x8000 (boradcast)", 10, 11),
        kDhcp.field("[client IP address] 0.0.0.0 ", 12, 15),
        kDhcp.field("[user IP address] 0.0.0.0 ", 16, 19),
        kDhcp.field("[server IP address] 0.0.0.0 ", 20, 23),
        kDhcp.field("[router IP address] 0.0.0.0 ", 24, 27),
        kDhcp.field("[client hardware address] 0066778899AA", 28, 43),
        kDhcp.field("[server host name] ", 44, 44),
        kDhcp.field("[boot file name] ", 108, 108),
        kDhcp.field("[vendor-specific area] 99.130.83.99 (0x63825363)", 236, 239),
        kDhcp.field("--- Option tag 1 ------------------------", 240, 242),
        kDhcp.field("[Message Time] 1 (Discover)", 242, 242),
        kDhcp.field("--- Option tag 2 ------------------------", 243, 251),
        kDhcp.field("[Client Identifier] 010066778899AA", 245, 251),
        kDhcp.field("--- Option tag 3 ------------------------", 252, 257),
        kDhcp.field("[Parameter Request List - 1] 1 (Subnet Mask)", 254, 254),
        kDhcp.field("[Parameter Request List - 2] 3 (Gateways)", 255, 255),
        kDhcp.field("[Parameter Request List - 3] 6 (Domain Server)", 256, 256),
        kDhcp.field("[Parameter Request List - 4] 82 (Pad)", 257, 257),
    };
    EXPECT_EQ(Decode(DhcpOutput, dhcpDiscover()), want);
}

TEST(DhcpTest, TheMessageTypeIsOption53WhereverItStandsAndPadsDoNotEndTheWalk) {
    const auto lines =
        Decode(DhcpOutput,
               withCookie(Bytes{0, 0, 61, 2, 1, 2, 0, 53, 1, 5, 0, 1, 4, 255, 255, 255, 0, 255}));
    EXPECT_EQ(lines[1].text, display::Banner("DHCP Packet (ACK)"));
    EXPECT_EQ(CountPrefix(lines, "--- Option tag"), 3u);
    EXPECT_EQ(display::From(lines, "[Message Time]")[0],
              kDhcp.field("[Message Time] 5 (ACK)", 249, 249));
    EXPECT_EQ(lines.back(), kDhcp.field("[Subnet Mask] 255.255.255.0", 253, 256));
}

TEST(DhcpTest, OptionLinesReadOnlyTheirOwnLength) {
    const struct {
        Bytes option;
        std::vector<std::string> lines;  // after the option's heading
    } cases[] = {
        {{1, 2, 255, 255}, {}},
        {{3, 4, 10, 0, 0, 1}, {"[Gateway] 10.0.0.1"}},
        {{2, 4, 0, 0, 0x0E, 0x10}, {"[Time Offset] 3600 (0x00000E10) \x95\x62"}},
        {{51, 4, 0, 1, 0x51, 0x80}, {"[Lease Time] 86400 (0x00015180) \x95\x62"}},
        {{13, 2, 0x01, 0x00}, {"[Boot File Size] 256 (0x0100)\xCA\xDE\xB2\xC4"}},
        {{12, 3, 'p', 'c', '1'}, {"[Hostname] pc1"}},
        {{12, 4, 'p', '\r', '\n', 0x7F}, {"[Hostname] p   "}},
        {{15, 4, 'a', 0, 'b', 'c'}, {"[DNS Domain Name] a"}},
        {{28, 4, 10, 0, 0, 255}, {"[Braodcast Address] 10.0.0.255"}},
        {{50, 4, 10, 0, 0, 9}, {"[IP Address] 10.0.0.9 "}},
        {{50, 3, 10, 0, 0}, {}},
        {{82, 2, 0xAB, 0xCD}, {"[Data] 2 byte(s)", "0000  AB CD" + std::string(46, ' ') + ".."}},
        {{81, 1, 0x01},
         {"[Dynamic DNS Update] 1 byte(s)", "0000  01" + std::string(49, ' ') + "."}},
        {{53, 0}, {}},
    };
    for (const auto& c : cases) {
        const auto lines = display::From(Decode(DhcpOutput, withCookie(c.option + Bytes{255})),
                                         "--- Option tag 1");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(apptest::Texts(std::vector<Line>(lines.begin() + 1, lines.end())), c.lines)
            << int{c.option[0]};
    }
    const auto block =
        display::From(Decode(DhcpOutput, withCookie(Bytes{82, 2, 0xAB, 0xCD})), "[Data]");
    EXPECT_EQ(block[0], kDhcp.subHeading("[Data] 2 byte(s)", 242, 243));
    EXPECT_EQ(block[1].level, 2u);
    // An option that runs past the message is not shown.
    EXPECT_EQ(
        CountPrefix(Decode(DhcpOutput, withCookie(Bytes{12, 9, 'a', 'b', 'c'})), "--- Option tag"),
        0u);
}

TEST(DhcpTest, TimeOffsetIsSignedAndTheOtherTimesAreNot) {
    const struct {
        uint8_t code;
        uint32_t value;
        const char* text;
    } cases[] = {
        {2, static_cast<uint32_t>(-18000), "[Time Offset] -18000 (0xFFFFB9B0) "},
        {2, static_cast<uint32_t>(-1), "[Time Offset] -1 (0xFFFFFFFF) "},
        {2, 0x80000000, "[Time Offset] -2147483648 (0x80000000) "},
        {2, 0x7FFFFFFF, "[Time Offset] 2147483647 (0x7FFFFFFF) "},
        {2, 0, "[Time Offset] 0 (0x00000000) "},
        {51, 0xFFFFFFFF, "[Lease Time] 4294967295 (0xFFFFFFFF) "},
        {58, 0x80000000, "[Renewal Time] 2147483648 (0x80000000) "},
        {59, 0xFFFFB9B0, "[Rebinding Time] 4294949296 (0xFFFFB9B0) "},
    };
    for (const auto& c : cases) {
        const Bytes option = Bytes{c.code, 4} + Be32(c.value) + Bytes{255};
        const auto lines =
            display::From(Decode(DhcpOutput, withCookie(option)), "--- Option tag 1");
        ASSERT_EQ(lines.size(), 2u) << c.text;
        EXPECT_EQ(lines[1], kDhcp.field(std::string(c.text) + "\x95\x62", 242, 245));
    }
}

TEST(DhcpTest, BootpWithoutTheCookie) {
    Bytes reply = bootpFixed(2) + Bytes(10, 0);
    const auto lines = Decode(DhcpOutput, reply);
    EXPECT_EQ(lines[1].text, display::Banner("BOOTP Packet"));
    EXPECT_EQ(lines[2].text, "[op code] 2 (BOOTREPLY)");
    EXPECT_TRUE(HasText(lines, "[gateway IP address] 0.0.0.0 "));
    EXPECT_EQ(lines.back().text, "[boot file name] ");

    reply.resize(300, 0x41);
    const auto vendor = display::From(Decode(DhcpOutput, reply), "[Vendor Information]");
    ASSERT_EQ(vendor.size(), 1u + 4);
    EXPECT_EQ(vendor[0], kDhcp.subHeading("[Vendor Information]", 236, 299));
    EXPECT_EQ(vendor[1].level, 2u);

    EXPECT_EQ(
        Decode(DhcpOutput, frames::head(dhcpDiscover(), 242))[1].text.rfind("---[Data] 242", 0),
        0u);
    EXPECT_EQ(protodec::LookupName(protodec::DhcpOptionNameTable, uint16_t{49}, uint16_t{0}),
              std::string("X Window Manmager"));
    EXPECT_EQ(protodec::LookupName(protodec::DhcpOptionNameTable, uint16_t{255}, uint16_t{0}),
              std::string("End"));
}

TEST(DnsTest, QueryForOneName) {
    const std::vector<Line> want = {
        Separator(),
        kDns.banner("DNS Message", 0, 32),
        kDns.field("[ID] 6699 (0x1A2B)", 0, 1),
        kDns.field("[R] 0 (request)", 2, 3),
        kDns.field("[OPCODE] 0 (query)", 2, 3),
        kDns.field("[QDCOUNT] 1 [ANCOUNT] 0 [NSCOUNT] 0 [ARCOUNT] 0", 4, 11),
        kDns.field("--- Question section 1 ---------------------", 12, 32),
        kDns.field("[QNAME] www.example.com.", 12, 28),
        kDns.field("[TYPE] 1 (A)", 29, 30),
        kDns.field("[CLASS] 1 (Internet)", 31, 32),
    };
    EXPECT_EQ(Decode(DnsOutput, dnsQuery()), want);
}

TEST(DnsTest, ControlBytesInANameBecomeOneBlankEach) {
    const Bytes name = dnsName({"a\r\nb", std::string("\0\x7F\x1F"
                                                      "c\xE9",
                                                      5)});
    const auto lines = Decode(DnsOutput, dnsHeader(0x0100, 1, 0) + name + be16(1) + be16(1));
    EXPECT_EQ(display::From(lines, "[QNAME]")[0], kDns.field("[QNAME] a  b.   c\xE9.", 12, 23));
}

TEST(DnsTest, CompressedAnswerNameShowsTheQuestionsName) {
    const auto lines = display::From(Decode(DnsOutput, dnsResponse(1, {93, 184, 216, 34})),
                                     "--- Answer Section 1");
    const std::vector<Line> want = {
        kDns.field("--- Answer Section 1 -----------------------", 33, 48),
        kDns.field("[NAME] www.example.com.", 33, 34),
        kDns.field("[TYPE] 1 (A)", 35, 36),
        kDns.field("[CLASS] 1 (Internet)", 37, 38),
        kDns.field("[TTL] 3600 sec", 39, 42),
        kDns.field("[Data Length] 4 (0x0004) byte(s)", 43, 44),
        kDns.field("[IP Address] 93.184.216.34 ", 45, 48),
    };
    EXPECT_EQ(lines, want);
}

TEST(DnsTest, RecordDataByType) {
    const Bytes exchange = Bytes{4, 'm', 'a', 'i', 'l', 0xC0, 0x10};
    Bytes ip6(16, 0);
    ip6[0] = 0x20, ip6[1] = 0x01, ip6[15] = 1;
    const Bytes soa = dnsName({"ns"}) + Bytes{0xC0, 0x0C} + Be32(7) + Be32(3600) + Be32(600) +
                      Be32(86400) + Be32(60);
    const struct {
        uint16_t type;
        Bytes rdata;
        std::vector<std::string> lines;  // after the data length line
    } cases[] = {
        {5, Bytes{0xC0, 0x10}, {"[CNAME] example.com."}},
        {15, be16(10) + exchange, {"[PREFERENCE] 10", "[EXCHANGE] mail.example.com."}},
        {28, ip6, {"[IPv6 Address] 2001:0:0:0:0:0:0:1 "}},
        {6,
         soa,
         {"[MName] ns.", "[RName] www.example.com.", "[SERIAL] 7", "[REFRESH] 3600 sec",
          "[RETRY] 600 sec", "[EXPIRE] 86400 sec", "[MINIMUM] 60 sec"}},
        {16, Bytes{2, 'h', 'i'}, {"[RESOURCE]", "0000  02 68 69" + std::string(43, ' ') + ".hi"}},
        // Fixed-size data shorter than its type needs makes no line.
        {1, Bytes{1, 2}, {}},
        {28, Bytes(8, 0), {}},
        {6,
         dnsName({"ns"}) + Bytes{0xC0, 0x0C} + Be32(7),
         {"[MName] ns.", "[RName] www.example.com.", "[SERIAL] 7"}},
    };
    for (const auto& c : cases) {
        const auto lines =
            display::From(Decode(DnsOutput, dnsResponse(c.type, c.rdata)), "[Data Length]");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(apptest::Texts(std::vector<Line>(lines.begin() + 1, lines.end())), c.lines)
            << c.type;
    }
    const auto mx =
        display::From(Decode(DnsOutput, dnsResponse(15, be16(10) + exchange)), "[PREFERENCE]");
    EXPECT_EQ(mx[0], kDns.field("[PREFERENCE] 10", 45, 46));
    EXPECT_EQ(mx[1], kDns.field("[EXCHANGE] mail.example.com.", 47, 53));
    // Record data that runs past the message: the fixed fields only.
    const Bytes cut = frames::head(dnsResponse(1, {1, 2, 3, 4}), 47);
    EXPECT_EQ(Decode(DnsOutput, cut).back().text, "[Data Length] 4 (0x0004) byte(s)");
}

// The text of the name lines from the first one on: the first after its label, the others
// after their 11 blanks.
std::string NameText(const std::vector<Line>& lines, size_t labelLength) {
    std::string text = lines.empty() ? std::string() : lines[0].text.substr(labelLength);
    for (size_t i = 1; i < lines.size() && lines[i].text.rfind(std::string(11, ' '), 0) == 0; ++i)
        text += lines[i].text.substr(11);
    return text;
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(DnsTest, PointersLeadToAnyPositionOfTheMessage) {
    const std::string label63(63, 'n');
    // The question's name, then its type and class, then `after` from byte 16 + the name's size.
    const struct {
        const char* what;
        Bytes name;
        Bytes after;
        std::string text;
    } cases[] = {
        {"at itself", {0xC0, 0x0C}, {}, ""},
        // 64 steps in all: 32 labels and 32 pointers.
        {"back to its own start", {1, 'a', 0xC0, 0x0C}, {}, Repeat("a.", 32)},
        {"forwards, past the question",
         {0xC0, 0x12},
         dnsName({"codemonkey", "net"}),
         "codemonkey.net."},
        {"forwards, then back",
         {0xC0, 0x12},
         Bytes{3, 'w', 'w', 'w', 0xC0, 0x18} + dnsName({"example", "org"}),
         "www.example.org."},
        {"forwards, past the end", {1, 'a', 0xC0, 0x20}, {}, "a."},
        {"far outside", {1, 'a', 0xFF, 0xFF}, {}, "a."},
        // The 256 bytes read where a pointer leads hold four labels of 63 characters, not five.
        {"forwards, to a longer name",
         {0xC0, 0x12},
         dnsName(std::vector<std::string>(5, label63)),
         Repeat(label63 + ".", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes message = dnsHeader(0x0100, 1, 0) + c.name + be16(1) + be16(1) + c.after;
        const auto name = display::From(Decode(DnsOutput, message), "[QNAME]");
        ASSERT_FALSE(name.empty());
        const int last = 11 + static_cast<int>(c.name.size());
        EXPECT_EQ(name[0].first, 12);
        EXPECT_EQ(name[0].last, last);
        EXPECT_EQ(NameText(name, 8), c.text);
        EXPECT_EQ(display::From(name, "[TYPE]").at(0),
                  kDns.field("[TYPE] 1 (A)", last + 1, last + 2));
    }
    const auto pastTheEnd = Decode(DnsOutput, dnsHeader(0x0100, 1, 0) + Bytes{1, 'a', 5, 'b', 'c'});
    EXPECT_EQ(display::From(pastTheEnd, "[QNAME]")[0], kDns.field("[QNAME] a.", 12, 16));
    // A chain of pointers, each to the one before: read through, then ended by the limit.
    Bytes chain = dnsHeader(0x8180, 1, 200) + Bytes{1, 'x', 0} + be16(1) + be16(1);
    for (int i = 0; i < 200; ++i) {
        const int target = i == 0 ? 12 : 19 + 12 * (i - 1);
        chain = chain +
                dnsRecord({static_cast<uint8_t>(0xC0 | target >> 8), static_cast<uint8_t>(target)},
                          99, {});
    }
    const auto lines = Decode(DnsOutput, chain);
    EXPECT_EQ(CountPrefix(lines, "--- Answer Section"), 200u);
    // Record i reads i + 1 pointers, then the label: 64 steps in all reach it up to record 62.
    EXPECT_EQ(CountPrefix(lines, "[NAME] x."), 63u);
    EXPECT_EQ(CountPrefix(lines, "[NAME] "), 200u);
    EXPECT_TRUE(HasText(lines, "[QNAME] x."));
}

// Only a length byte whose top bits are 11 is a pointer. One whose top bits are 01 or 10 ends
// the name as the end of the bytes does: the text so far, the name over the rest, nothing after.
TEST(DnsTest, LengthBytesWithOneTopBitSetEndTheName) {
    for (const uint8_t kind : {0x40, 0x7F, 0x80, 0xBF}) {
        const Bytes question = dnsHeader(0x0100, 1, 0) + Bytes{1, 'a', kind, 0x0C} +
                               Text(std::string(64, 'b')) + Bytes{0} + be16(1) + be16(1);
        const auto asked = Decode(DnsOutput, question);
        EXPECT_EQ(asked.back(), kDns.field("[QNAME] a.", 12, static_cast<int>(question.size()) - 1))
            << int{kind};

        // Taken for a pointer, 0x80 0x0C would name the question's "www.example.com.".
        const Bytes query = dnsQuery();
        const Bytes answered = dnsHeader(0x8180, 1, 1) + Bytes(query.begin() + 12, query.end()) +
                               dnsRecord({kind, 0x0C}, 1, {1, 2, 3, 4});
        const auto answer = display::From(Decode(DnsOutput, answered), "[NAME]");
        ASSERT_EQ(answer.size(), 1u) << int{kind};
        EXPECT_EQ(answer[0], kDns.field("[NAME] ", 33, static_cast<int>(answered.size()) - 1))
            << int{kind};
    }
}

TEST(DnsTest, CountsOfFFFFWithoutRecordsEndWithTheBytes) {
    const auto lines = Decode(DnsOutput, dnsHeader(0x8180, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back().text, "[QDCOUNT] 65535 [ANCOUNT] 65535 [NSCOUNT] 65535 [ARCOUNT] 65535");
    const auto one = Decode(DnsOutput, dnsHeader(0x8180, 0, 0xFFFF, 0xFFFF, 0xFFFF) + Bytes{0});
    EXPECT_EQ(CountPrefix(one, "--- Answer Section"), 1u);
    EXPECT_EQ(CountPrefix(one, "--- A"), 1u);
    EXPECT_EQ(Decode(DnsOutput, Bytes(11, 0))[1].text.rfind("---[Data] 11", 0), 0u);
}

TEST(DnsTest, LongNamesWrapAndStopAtTheirLimits) {
    std::vector<std::string> labels(40, std::string(30, 'n'));
    const auto lines = display::From(
        Decode(DnsOutput, dnsHeader(0x0100, 1, 0) + dnsName(labels) + be16(1) + be16(1)),
        "[QNAME]");
    // 40 labels of 31 characters with their dots: 1240 characters, 72 on the first line and 72
    // on each of the others behind 11 blanks.
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[0].text.size(), 80u);
    EXPECT_EQ(lines[1].text.substr(0, 12), std::string(11, ' ') + "n");
    EXPECT_EQ(lines[17].text.size(), 11u + 1240 - 72 * 17);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(lines[i].last, 12 + 40 * 31) << i;
    EXPECT_EQ(lines[18].text, "[TYPE] 1 (A)");

    // More than 64 labels: the text stops after 64.
    std::vector<std::string> many(100, "a");
    const auto text = display::From(
        Decode(DnsOutput, dnsHeader(0x0100, 1, 0) + dnsName(many) + be16(1) + be16(1)), "[QNAME]");
    std::string shown = text[0].text.substr(8) + text[1].text.substr(11);
    EXPECT_EQ(shown.size(), 128u);
}

TEST(DhcpDnsTest, EachDecoderEndsWhenMemoryRunsOut) {
    apptest::ExpectEndsWhenMemoryRunsOut(DhcpOutput, dhcpDiscover());
    apptest::ExpectEndsWhenMemoryRunsOut(
        DnsOutput, dnsResponse(6, dnsName({"ns"}) + Bytes{0xC0, 0x0C} + Bytes(20, 1)));
}

TEST(DhcpDnsTest, EveryMessageDecodesSafelyAtEveryLength) {
    ExpectSafeAtEveryLength(DhcpOutput, dhcpDiscover());
    ExpectSafeAtEveryLength(DhcpOutput, frames::head(bootpFixed(2) + Bytes(70, 0x41), 306));
    for (const Bytes& message :
         {dnsQuery(), dnsResponse(1, {1, 2, 3, 4}),
          dnsResponse(6, dnsName({"ns"}) + Bytes{0xC0, 0x0C} + Bytes(20, 1)),
          dnsResponse(15, be16(10) + Bytes{4, 'm', 'a', 'i', 'l', 0xC0, 0x10}),
          dnsResponse(28, Bytes(16, 1)), dnsResponse(16, Bytes{2, 'h', 'i'}),
          dnsHeader(0x8180, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF) + Bytes{1, 'a', 0xC0, 0x0C}})
        ExpectSafeAtEveryLength(DnsOutput, message);
}

}  // namespace
