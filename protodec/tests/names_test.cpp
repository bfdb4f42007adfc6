#include <gtest/gtest.h>

#include <dlfcn.h>

#include <iterator>
#include <string>

#include "aliasdb/alias_store.h"
#include "protodec/names.h"
#include "win_testing/build_folder.h"

namespace {

TEST(NameTableTest, LookupsOfTheTables) {
    EXPECT_STREQ(IpProtocolToName(0), "Hop-by-Hop Options");
    EXPECT_STREQ(IpProtocolToName(6), "TCP");
    EXPECT_STREQ(IpProtocolToName(50), "Encapsulationg Security Payload");
    EXPECT_STREQ(IpProtocolToName(4), "");
    EXPECT_STREQ(IpProtocolToName(255), "");
    EXPECT_STREQ(NwSocketToName(0x0455), "NetBIOS");
    EXPECT_STREQ(NwSocketToName(0x0553), "NetBIOS");
    EXPECT_STREQ(NwSocketToName(0xFFFF), "");
    EXPECT_STREQ(NwPacketToName(1), "RIP");
    EXPECT_STREQ(NwPacketToName(20), "IPX Broadcast");
    EXPECT_STREQ(PPPSessionToName(0x00), "Session Stage");
    EXPECT_STREQ(PPPSessionToName(0xA7), "PADT");
    EXPECT_STREQ(PPPSessionToName(0x42), "Unknown");
    EXPECT_STREQ(IcmpTypeInfoToName(8), "Echo Request");
    EXPECT_STREQ(IcmpTypeInfoToName(6), "");
    EXPECT_STREQ(IcmpV6TypeInfoToName(2), "Packet is Too Big");
    EXPECT_STREQ(IcmpV6TypeInfoToName(0), "");
    EXPECT_STREQ(EtherTypeToName(0x8138), "IPX");
    EXPECT_STREQ(EtherTypeToName(0x80F3), "AppleTalk AARP");
    EXPECT_STREQ(EtherTypeToName(0x9000), "");
    EXPECT_STREQ(LlcSapToName(0x80, 0x80), "XNS");
    EXPECT_STREQ(LlcSapToName(0x06, 0xE0), "");
    EXPECT_STREQ(TcpPortToName(998), "BUSBOY");
    EXPECT_STREQ(UdpPortToName(998), "PUPARP");
    EXPECT_STREQ(UdpPortToName(0), "");
}

TEST(PortNameTableTest, HoldsTheNamedPortsOfThePortList) {
    EXPECT_EQ(std::size(PortNameTable), 1800u);
    int named = 0;
    int lastNamed = 0;
    for (int port = 0; port < 1800; ++port) {
        ASSERT_NE(PortNameTable[port], nullptr);
        if (*PortNameTable[port]) {
            ++named;
            lastNamed = port;
        }
    }
    EXPECT_EQ(named, 590);
    EXPECT_EQ(lastNamed, 1720);
    const std::pair<int, const char*> samples[] = {
        {0, ""},
        {1, "TCPMUX"},
        {4, ""},
        {57, "TERMINAL ACCESS"},
        {63, "WHOIS++"},
        {80, "WWW"},
        {139, "NETBIOS-SSN"},
        {210, "Z39.50"},
        {351, "MATIP-TYPE-B/BHOETTY"},
        {377, "tnETOS"},
        {520, ""},
        {570, "METER"},
        {571, "METER"},
        {888, "ACCESSBUILDER/CDDBP"},
        {1010, "SURF"},
        {1718, "H.323GATE"},
        {1719, "H.323"},
        {1720, "H.323"},
    };
    for (const auto& [port, name] : samples)
        EXPECT_STREQ(PortNameTable[port], name) << port;
}

class PortToNameTest : public ::testing::Test {
  protected:
    void TearDown() override { tw::alias::Aliases().ports.reset(); }
};

TEST_F(PortToNameTest, TableThenTcpOrUdpRows) {
    EXPECT_STREQ(PortToName(80, 6), "WWW");
    EXPECT_STREQ(PortToName(520, 6), "EFS");
    EXPECT_STREQ(PortToName(520, 17), "ROUTER");
    EXPECT_STREQ(PortToName(520, 1), "");
    EXPECT_STREQ(PortToName(8058, 6), "H.245");
    EXPECT_STREQ(PortToName(8058, 17), "");
    EXPECT_STREQ(PortToName(1800, 6), "");
    EXPECT_STREQ(PortToName(65535, 17), "");
    EXPECT_STREQ(WellKnownPortToName(1800), "");
}

TEST_F(PortToNameTest, ThePortAliasComesFirst) {
    tw::alias::Aliases().ports.add({"80", "Intranet"});
    tw::alias::Aliases().ports.add({"9000", "Tarn"});
    EXPECT_STREQ(PortToName(80, 6), "Intranet");
    EXPECT_STREQ(PortToName(9000, 17), "Tarn");
    EXPECT_STREQ(PortToName(81, 6), "HOSTS2-NS");
}

// The exports other programs bind by name.
TEST(ExportsTest, TheSharedLibraryExportsEveryEntryPointAndTable) {
    void* library =
        dlopen(win_testing::BuildPath("bin/libprotodec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"AnalyzeOutput",          "HexOutput",          "DelDspBuffer",
                             "IpProtocolToName",       "PortToName",         "NwPacketToName",
                             "NwSocketToName",         "IcmpTypeInfoToName", "IcmpV6TypeInfoToName",
                             "PPPSessionToName",       "EtherTypeToName",    "LlcSapToName",
                             "TcpPortToName",          "UdpPortToName",      "WellKnownPortToName",
                             "EtherTypeNameTable",     "LlcSapNameTable",    "IpProtocolNameTable",
                             "IpxPacketTypeNameTable", "IpxSocketNameTable", "IcmpTypeNameTable",
                             "Icmp6TypeNameTable",     "PppoeCodeNameTable", "TcpPortNameTable",
                             "UdpPortNameTable",       "PortNameTable",      "gdi_isleap",
                             "gdate_dmytoday",         "gdate_daytodmy",     "gdate_monthdays",
                             "gdate_weekday",          "FormatIp6Addr",      "FormatIp6AddrSimple",
                             "FormatIp6AddrSimple2",   "CheckPacket",        "IpCheckSum"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "_ZN8protodec11DataLinkOutputERNS_13DecodeContextEN2tw9FrameViewE"),
              nullptr);
    dlclose(library);
}

}  // namespace
