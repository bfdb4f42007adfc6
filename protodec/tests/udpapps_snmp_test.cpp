#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "udpapps/snmp_ber.h"
#include "udpapps_test_support.h"

namespace {

using namespace apptest;
using protodec::SnmpOutput;

constexpr apptest::Lines kSnmp{protodec::kSnmpStyle};

Bytes tlv(uint8_t tag, const Bytes& content) {
    const size_t n = content.size();
    if (n < 0x80)
        return Bytes{tag, static_cast<uint8_t>(n)} + content;
    return Bytes{tag, 0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)} + content;
}

const Bytes kSysUpTime = {0x2B, 6, 1, 2, 1, 1, 3, 0};  // 1.3.6.1.2.1.1.3.0

Bytes message(uint8_t version, const std::string& community, uint8_t pduTag, const Bytes& pdu) {
    return tlv(0x30, tlv(0x02, {version}) + tlv(0x04, Text(community)) + tlv(pduTag, pdu));
}

Bytes request(const Bytes& bindings) {
    return tlv(0x02, {0x12, 0x34, 0x56, 0x78}) + tlv(0x02, {0}) + tlv(0x02, {0}) +
           tlv(0x30, bindings);
}

Bytes getRequest() {
    return message(0, "public", 0xA0, request(tlv(0x30, tlv(0x06, kSysUpTime) + tlv(0x05, {}))));
}

Bytes getResponse() {
    const Bytes values = tlv(0x02, {0x01, 0x00}) + tlv(0x04, Text("router")) +
                         tlv(0x41, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + tlv(0x42, {0x07}) +
                         tlv(0x43, {0x83, 0xD6, 0x7B}) + tlv(0x40, {10, 0, 0, 1}) +
                         tlv(0x02, Bytes(9, 0xAB)) + tlv(0x09, {0x01, 0x02});
    return message(1, "public", 0xA2, request(tlv(0x30, tlv(0x06, kSysUpTime) + values)));
}

Bytes trap() {
    const Bytes pdu = tlv(0x06, {0x2B, 6, 1, 4, 1, 9}) + tlv(0x40, {192, 168, 1, 1}) +
                      tlv(0x02, {2}) + tlv(0x02, {0}) + tlv(0x43, {0x01, 0x00}) + tlv(0x30, {});
    return message(0, "public", 0xA4, pdu);
}

TEST(SnmpTest, GetRequestForOneObject) {
    const std::vector<Line> want = {
        Separator(),
        kSnmp.banner("SNMP (GetRequest)", 0, 42),
        kSnmp.field("[Version] 0 (SNMPv1)", 4, 5),
        kSnmp.field("[Community] public", 7, 12),
        kSnmp.field("[PDU type] 0 (GetRequest)", 13, 13),
        kSnmp.field("[Request ID] 0x12345678", 17, 20),
        kSnmp.field("[Error Status] 0 (noError)", 23, 23),
        kSnmp.field("[Error Index] 0x00", 26, 26),
        kSnmp.field("--- Object 1 -------------------------------", 29, 42),
        // The Null value makes no line.
        kSnmp.field("[Object Identifier] 1.3.6.1.2.1.1.3.0", 33, 40),
    };
    ASSERT_EQ(getRequest().size(), 43u);
    EXPECT_EQ(Decode(SnmpOutput, getRequest()), want);
}

TEST(SnmpTest, ValuesByTheirTags) {
    const auto lines = Decode(SnmpOutput, getResponse());
    EXPECT_EQ(lines[1].text, display::Banner("SNMP (GetResponse)"));
    EXPECT_EQ(lines[2].text, "[Version] 1 (SNMPv2)");
    const auto values = display::From(lines, "[Object Identifier]");
    const std::vector<std::string> want = {
        "[Object Identifier] 1.3.6.1.2.1.1.3.0",
        "[Integer] 256",
        "[Octet String] router",
        "[Counter] 4294967295",
        "[Gauge] 7",
        "[TimeTicks] 1/00:00:01.23",
        "[IP Address] 10.0.0.1 ",
        // Nine bytes of integer, and an unknown tag, are shown as hex.
        "0000  AB AB AB AB AB AB AB AB - AB                       .........",
        "0000  01 02                                              ..",
    };
    EXPECT_EQ(apptest::Texts(values), want);
    EXPECT_EQ(values[7].level, 1u);
}

TEST(SnmpTest, TrapFields) {
    const auto lines = display::From(Decode(SnmpOutput, trap()), "[PDU type]");
    const std::vector<std::string> want = {
        "[PDU type] 4 (Trap)",
        // Half-width katakana for "vendor" (code page 932), then "ID".
        "[\xCD\xDE\xDD\xC0\xDE\xB0ID] 1.3.6.1.4.1.9",
        "[Agent IpAddress] 192.168.1.1 ",
        "[Trap Type] 2 (linkDown)",
        "[Specific Trap Type] 0",
        "[TimeTicks] 0/00:00:02.56",
    };
    EXPECT_EQ(apptest::Texts(lines), want);
}

TEST(SnmpTest, CommunityObjectIdentifierAndPduLimits) {
    const auto longCommunity =
        Decode(SnmpOutput, message(0, "abcdefghijklmnopqrst", 0xA1, request({})));
    EXPECT_EQ(longCommunity[3], kSnmp.field("[Community] abcdefghijklmnop", 7, 22));
    EXPECT_EQ(longCommunity[4].text, "[PDU type] 1 (GetNextRequest)");
    const auto control = Decode(SnmpOutput, message(0, "pu\nlic", 0xA0, {}));
    EXPECT_EQ(control[3], kSnmp.field("[Community] pu lic", 7, 12));

    // A 20-byte identifier shows only what its first 16 bytes hold.
    const Bytes longOid = Bytes{0x2B} + Bytes(19, 0x01);
    const auto oid =
        Decode(SnmpOutput, message(0, "p", 0xA0, request(tlv(0x30, tlv(0x06, longOid)))));
    EXPECT_TRUE(HasText(oid, "[Object Identifier] 1.3.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1"));
    // Multi-byte sub-identifiers, and one of five bytes that makes no line at all.
    const auto wide = Decode(
        SnmpOutput,
        message(0, "p", 0xA0, request(tlv(0x30, tlv(0x06, {0x2B, 0x86, 0xF7, 0x0D, 0x01})))));
    EXPECT_TRUE(HasText(wide, "[Object Identifier] 1.3.113549.1"));
    const auto invalid = Decode(
        SnmpOutput,
        message(0, "p", 0xA0, request(tlv(0x30, tlv(0x06, {0x2B, 0x81, 0x81, 0x81, 0x81, 0x01})))));
    EXPECT_EQ(apptest::CountPrefix(invalid, "[Object Identifier]"), 0u);

    for (const Bytes& notSnmp :
         {message(0, "public", 0xA5, request({})), Bytes{0x31, 0x03, 0x02, 0x01, 0x00},
          tlv(0x30, tlv(0x02, {0, 0}) + tlv(0x04, Text("p")) + tlv(0xA0, {}))}) {
        const auto lines = Decode(SnmpOutput, notSnmp);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].text.rfind("---[Data]", 0), 0u);
    }
}

TEST(SnmpTest, ObjectIdentifierEndsWithItsLastNumber) {
    const struct {
        Bytes content;
        const char* text;
    } cases[] = {
        {{0x01}, "0.1"},
        {{0x2B}, "1.3"},
        {{0x2B, 0x06}, "1.3.6"},
        {{0x2B, 0x86, 0xF7, 0x0D}, "1.3.113549"},
        {kSysUpTime, "1.3.6.1.2.1.1.3.0"},
        // The 16-byte limit ends the text after its last whole sub-identifier.
        {Bytes{0x2B} + Bytes(15, 0x01), "1.3.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1"},
        {Bytes{0x2B} + Bytes(14, 0x01) + Bytes{0x81, 0x01}, "1.3.1.1.1.1.1.1.1.1.1.1.1.1.1.1.129"},
    };
    for (const auto& c : cases) {
        const Bytes pdu = request(tlv(0x30, tlv(0x06, c.content)));
        const auto lines =
            display::From(Decode(SnmpOutput, message(0, "p", 0xA0, pdu)), "[Object Identifier]");
        ASSERT_FALSE(lines.empty()) << c.text;
        EXPECT_EQ(lines[0].text, std::string("[Object Identifier] ") + c.text);
    }
}

TEST(SnmpTest, BerLengthsAreReadOnlyFromBytesThatAreThere) {
    using protodec::ReadBerItem;
    const auto view = [](const Bytes& b) { return tw::FrameView(b.data(), b.size()); };
    const Bytes huge = {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    const auto item = ReadBerItem(view(huge), 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->length, 0xFFFFFFFFu);
    EXPECT_EQ(item->size(), 6 + 0xFFFFFFFFull);
    EXPECT_EQ(item->content.size(), 2u);
    EXPECT_FALSE(item->complete());
    for (const Bytes& bad : {Bytes{0x04, 0x82, 0x01}, Bytes{0x04, 0x85, 0, 0, 0, 0, 1},
                             Bytes{0x04, 0x80}, Bytes{0x04}, Bytes{}})
        EXPECT_FALSE(ReadBerItem(view(bad), 0)) << bad.size();
    const Bytes empty = {0x02, 0x00, 0x99};
    const auto none = ReadBerItem(view(empty), 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->content.empty());

    // An empty request ID, error status and error index read nothing and make no line.
    const auto lines =
        Decode(SnmpOutput, message(0, "p", 0xA0, tlv(0x02, {}) + tlv(0x02, {}) + tlv(0x02, {})));
    EXPECT_EQ(lines.back().text, "[PDU type] 0 (GetRequest)");
    // A value whose length runs far past the message shows only what is there.
    const Bytes cut =
        message(0, "p", 0xA0,
                request(Bytes{0x30, 0x84, 0x7F, 0, 0, 0, 0x04, 0x84, 0x7F, 0, 0, 0, 'x', 'y'}));
    EXPECT_TRUE(HasText(Decode(SnmpOutput, cut), "[Octet String] xy"));
}

TEST(SnmpTest, EndsWhenMemoryRunsOut) {
    apptest::ExpectEndsWhenMemoryRunsOut(SnmpOutput, getResponse());
    apptest::ExpectEndsWhenMemoryRunsOut(SnmpOutput, trap());
}

TEST(SnmpTest, EveryMessageDecodesSafelyAtEveryLength) {
    for (const Bytes& message : {getRequest(), getResponse(), trap()})
        ExpectSafeAtEveryLength(SnmpOutput, message);
}

}  // namespace
