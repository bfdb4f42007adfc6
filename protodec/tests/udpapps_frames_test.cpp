#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_lines.h"
#include "frames.h"
#include "ip_test_support.h"
#include "udpapps_test_support.h"

namespace {

using apptest::Be32;
using apptest::EncodedName;
using apptest::Text;
using display::Analyze;
using display::Banner;
using frames::be16;
using frames::Bytes;
using frames::operator+;

struct Carried {
    const char* name;
    Bytes frame;
    std::string banner;  // the application's banner, the innermost header
};

Bytes overUdp(uint16_t source, uint16_t destination, const Bytes& message) {
    return frames::ethernet(0x0800, frames::ipv4({.protocol = frames::kUdp},
                                                 frames::udp(source, destination, message)));
}

Bytes overTcp(uint16_t source, uint16_t destination, const Bytes& message) {
    return frames::ethernet(0x0800,
                            frames::ipv4({}, frames::tcp(source, destination, 0x18, message)));
}

std::vector<Carried> carried() {
    Bytes dhcp(236, 0);
    dhcp[0] = 1, dhcp[1] = 1, dhcp[2] = 6;
    dhcp = dhcp + Bytes{99, 130, 83, 99, 53, 1, 3, 255};
    const Bytes snmp = {0x30, 0x1A, 0x02, 0x01, 0x00, 0x04, 0x01, 'p',  0xA1, 0x12,
                        0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30,
                        0x07, 0x30, 0x05, 0x06, 0x01, 0x2B, 0x05, 0x00};
    const Bytes datagram = Bytes{0x11, 0x02} + be16(1) + Bytes{192, 168, 1, 10} + be16(138) +
                           be16(0) + be16(0) + EncodedName("FRED", 0) + EncodedName("GROUP", 0x1D);
    return {
        {"DHCP", overUdp(68, 67, dhcp), "DHCP Packet (Requext)"},
        {"NBNS",
         overUdp(137, 137,
                 be16(1) + be16(0x0110) + be16(1) + Bytes(6, 0) + EncodedName("FRED", 0) +
                     be16(0x20) + be16(1)),
         "NetBIOS Name Service"},
        {"DNS", frames::udpDns(), "DNS Message"},
        {"NBDS", overUdp(138, 138, datagram + Text("data")),
         "NetBIOS Datagram Service [FRED            ] --> [GROUP           ]"},
        {"RIP", overUdp(520, 520, Bytes{2, 2, 0, 0} + be16(2) + Bytes(14, 0) + Be32(1)),
         "RIP Packet [Number Of Routing Information] 1"},
        {"NTP", overUdp(1234, 123, Bytes{0x1B, 0, 6, 0xEC} + Bytes(44, 0)), "NTP Message"},
        {"SNMP", overUdp(1234, 161, snmp), "SNMP (GetNextRequest)"},
        {"TFTP", overUdp(1234, 69, be16(1) + Text(std::string("a\0octet\0", 8))), "TFTP Packet"},
        {"NBSS",
         overTcp(1025, 139,
                 Bytes{0x81, 0, 0, 0x44} + EncodedName("FRED", 0x20) + EncodedName("ALICE", 0)),
         "NetBIOS Session Service"},
    };
}

TEST(UdpAppFramesTest, EachApplicationIsReachedThroughItsPortAndMarksItself) {
    for (const auto& c : carried()) {
        const auto got = Analyze(c.frame);
        ASSERT_LT(got.result, static_cast<int>(got.lines.size())) << c.name;
        EXPECT_EQ(got.lines[static_cast<size_t>(got.result)].text, Banner(c.banner)) << c.name;
    }
}

TEST(UdpAppFramesTest, DatagramsAndSessionMessagesHandSmbOn) {
    const Bytes smb = Bytes{0xFF, 'S', 'M', 'B', 0x72} + Bytes(27, 0) + Bytes{0, 0, 0};
    const Bytes datagram = Bytes{0x11, 0x02} + be16(1) + Bytes{192, 168, 1, 10} + be16(138) +
                           be16(0) + be16(0) + EncodedName("FRED", 0) + EncodedName("GROUP", 0x1D);
    for (const Bytes& frame :
         {overTcp(139, 1025, Bytes{0, 0, 0, 35} + smb), overUdp(138, 138, datagram + smb)}) {
        const auto got = Analyze(frame);
        ASSERT_LT(got.result, static_cast<int>(got.lines.size()));
        EXPECT_EQ(got.lines[static_cast<size_t>(got.result)].text.rfind("--- SMB_Negotiate", 0),
                  0u);
        EXPECT_EQ(apptest::CountPrefix(got.lines, "---[Data]"), 0u);
    }
}

TEST(UdpAppFramesTest, EveryFrameDecodesSafelyAtEveryShorterLength) {
    for (const auto& c : carried()) {
        SCOPED_TRACE(c.name);
        iptest::ExpectSafeAtEveryLength(c.frame);
    }
}

}  // namespace
