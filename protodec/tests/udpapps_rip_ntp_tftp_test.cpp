#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "udpapps_test_support.h"

namespace {

using namespace apptest;
using protodec::NtpOutput;
using protodec::RipOutput;
using protodec::TftpOutput;

constexpr apptest::Lines kRip{protodec::kRipStyle};
constexpr apptest::Lines kNtp{protodec::kNtpStyle};
constexpr apptest::Lines kTftp{protodec::kTftpStyle};

Bytes ripEntry(uint8_t net, uint32_t metric) {
    return be16(2) + be16(0) + Bytes{192, 168, net, 0} + Bytes(8, 0) + Be32(metric);
}

Bytes ripResponse(size_t entries) {
    Bytes out{2, 2, 0, 0};
    for (size_t i = 0; i < entries; ++i)
        out = out + ripEntry(static_cast<uint8_t>(i), i == 0 ? 16 : 1);
    return out;
}

// Mode 3, version 3, poll 6, precision -20, transmit time 2003-02-28 23:59:59.5.
Bytes ntpClientRequest() {
    return Bytes{0x1B, 0, 6, 0xEC} + Bytes(36, 0) + Be32(0xC20A767F) + Be32(0x80000000);
}

Bytes ntpControl() {
    return Bytes{0x16, 0x82} + be16(1) + be16(0x0615) + be16(0) + be16(0) + be16(4) +
           Bytes{1, 2, 3, 4};
}

Bytes tftpReadRequest() {
    return be16(1) + Text(std::string("foo.txt\0octet\0blksize\0"
                                      "512\0",
                                      26));
}

TEST(RipTest, ResponseEntryWithInfiniteMetric) {
    const std::vector<Line> want = {
        Separator(),
        kRip.banner("RIP Packet [Number Of Routing Information] 1", 0, 23),
        kRip.field("[Command] 2 (Response)", 0, 0),
        kRip.field("[Version] 2", 1, 1),
        kRip.field("[IP Address] 2 (IP)", 4, 5),
        kRip.field("[IP Address] 192.168.0.0 ", 8, 11),
        kRip.field("[metric] 16 (Infinity)", 20, 23),
    };
    EXPECT_EQ(Decode(RipOutput, ripResponse(1)), want);
}

TEST(RipTest, SeveralEntriesGetHeadingsAndShortMessagesAreDumped) {
    const auto lines = Decode(RipOutput, ripResponse(25));
    EXPECT_EQ(lines[1].text, display::Banner("RIP Packet [Number Of Routing Information] 25"));
    EXPECT_EQ(lines[1].last, 503);
    EXPECT_EQ(CountPrefix(lines, "--- Routing Information "), 25u);
    EXPECT_EQ(display::From(lines, "--- Routing Information 25")[0],
              kRip.field("--- Routing Information 25 ---------------", 484, 503));
    EXPECT_EQ(CountPrefix(lines, "[metric] 1"), 25u);
    EXPECT_TRUE(HasText(lines, "[metric] 1"));

    const auto request = Decode(RipOutput, Bytes{1, 1, 0, 0} + ripEntry(0, 3));
    EXPECT_EQ(request[2].text, "[Command] 1 (Request)");
    EXPECT_EQ(Decode(RipOutput, Bytes{9, 1, 0, 0} + ripEntry(0, 3))[2].text, "[Command] 9 ");

    const auto dumped = Decode(RipOutput, frames::head(ripResponse(1), 23));
    EXPECT_EQ(dumped[1].text.rfind("---[Data] 23", 0), 0u);
}

TEST(NtpTest, ClientRequestShowsEveryField) {
    const std::vector<Line> want = {
        Separator(),
        kNtp.banner("NTP Message", 0, 47),
        kNtp.field("[LI] 0 (No Warning)", 0, 0),
        kNtp.field("[Version] 3", 0, 0),
        kNtp.field("[Mode] 3 (Client)", 0, 0),
        kNtp.field("[Stratum] 0 (Unspecified)", 1, 1),
        kNtp.field("[Poll] 6 (64 second(s))", 2, 2),
        kNtp.field("[Precision] 0xEC (0.000001 second(s))", 3, 3),
        kNtp.field("[Synchronizing Distance] 0x00000000", 4, 7),
        kNtp.field("[Estimated Drift Rate] 0x00000000", 8, 11),
        kNtp.field("[Reference Clock Identifier] Unspecified", 12, 15),
        kNtp.field("[Reference Timestamp] 0000/00/00 00:00:00.0", 16, 23),
        kNtp.field("[Originate Timestamp] 0000/00/00 00:00:00.0", 24, 31),
        kNtp.field("[Receive Timestamp] 0000/00/00 00:00:00.0", 32, 39),
        kNtp.field("[Transmit Timestamp] 2003/02/28 23:59:59.499996", 40, 47),
    };
    EXPECT_EQ(Decode(NtpOutput, ntpClientRequest()), want);
}

TEST(NtpTest, FieldValuesAndTheirLimits) {
    const struct {
        size_t at;
        uint8_t value;
        size_t line;
        const char* text;
    } cases[] = {
        {2, 0, 6, "[Poll] 0 (1 second(s))"},
        {2, 31, 6, "[Poll] 31 (2147483648 second(s))"},
        // Exponents past 31 stay at the largest the field can show.
        {2, 200, 6, "[Poll] 200 (2147483648 second(s))"},
        {3, 0x05, 7, "[Precision] 0x05 (1.000000 second(s))"},
        {3, 0xFF, 7, "[Precision] 0xFF (0.500000 second(s))"},
        {1, 1, 5, "[Stratum] 1 (Primary Reference)"},
        {1, 15, 5, "[Stratum] 15 (Secondary Reference)"},
        {1, 16, 5, "[Stratum] 16 (Reserved)"},
        {0, 0xE4, 2, "[LI] 3 (Alarm)"},
        {0, 0xE4, 4, "[Mode] 4 (Servder)"},
    };
    for (const auto& c : cases) {
        Bytes message = ntpClientRequest();
        message[c.at] = c.value;
        EXPECT_EQ(Decode(NtpOutput, message).at(c.line).text, c.text);
    }
    const struct {
        Bytes id;
        const char* text;
    } clocks[] = {
        {Text("GPS "), "[Reference Clock Identifier] GPS "},
        {Text("WWVB"), "[Reference Clock Identifier] WWVB"},
        {Bytes{'G', 'P', 'S', 0}, "[Reference Clock Identifier] 71.80.83.0"},
        {Bytes{192, 168, 1, 1}, "[Reference Clock Identifier] 192.168.1.1"},
    };
    for (const auto& c : clocks) {
        Bytes message = ntpClientRequest();
        std::copy(c.id.begin(), c.id.end(), message.begin() + 12);
        EXPECT_EQ(Decode(NtpOutput, message).at(10).text, c.text);
    }
}

TEST(NtpTest, TimestampFractionIsSixDigitsOfMicroseconds) {
    constexpr uint32_t k20161015At124737 = 0xDBACA3E9;
    const struct {
        uint32_t seconds, fraction;
        const char* text;
    } cases[] = {
        {k20161015At124737, 91171 * 4295, "2016/10/15 12:47:37.091171"},
        {k20161015At124737, 27420 * 4295, "2016/10/15 12:47:37.027420"},
        {k20161015At124737, 4295, "2016/10/15 12:47:37.000001"},
        {k20161015At124737, 4294, "2016/10/15 12:47:37.000000"},
        {k20161015At124737, 0, "2016/10/15 12:47:37.000000"},
        {k20161015At124737, 0xFFFFFFFF, "2016/10/15 12:47:37.999992"},
        {0, 123456 * 4295, "1900/01/01 00:00:00.123456"},
        {0, 0, "0000/00/00 00:00:00.0"},
    };
    for (const auto& c : cases) {
        Bytes message = frames::head(ntpClientRequest(), 40) + Be32(c.seconds) + Be32(c.fraction);
        EXPECT_EQ(Decode(NtpOutput, message).at(14).text,
                  std::string("[Transmit Timestamp] ") + c.text);
    }
}

TEST(NtpTest, ShortServerMessageAndControlMessage) {
    Bytes server = frames::head(ntpClientRequest(), 40);
    server[0] = 0x24;
    EXPECT_EQ(apptest::Texts(Decode(NtpOutput, server)),
              (std::vector<std::string>{"", display::Banner("NTP Message"), "[LI] 0 (No Warning)",
                                        "[Version] 4", "[Mode] 4 (Servder)"}));

    const auto control = Decode(NtpOutput, ntpControl());
    const std::vector<Line> want = {
        kNtp.field("[Mode] 6 (NTP Control Message)", 0, 0),
        kNtp.field("[R] 1 [E] 0 [M] 0", 1, 1),
        kNtp.field("[Operation Code] 2 (read variables)", 1, 1),
        kNtp.field("[Sequence] 1 (0x0001)", 2, 3),
        kNtp.field("[Status] 0x0615", 4, 5),
        kNtp.field("[Association ID] 0x0000", 6, 7),
        kNtp.field("[Offset] 0x0000", 8, 9),
        kNtp.field("[Count] 4", 10, 11),
        Separator(),
    };
    ASSERT_EQ(control.size(), 4 + want.size() + 2);
    EXPECT_EQ(std::vector<Line>(control.begin() + 4, control.end() - 2), want);
    EXPECT_EQ(control.back().first, 12);

    EXPECT_EQ(Decode(NtpOutput, Bytes(11, 0x1B))[1].text.rfind("---[Data] 11", 0), 0u);
}

TEST(TftpTest, ReadRequestWithAnOption) {
    const std::vector<Line> want = {
        Separator(),
        kTftp.banner("TFTP Packet", 0, 27),
        kTftp.field("[Opcode] 1 (Read request)", 0, 1),
        // Each text's lines run to the end of the message; the text itself ends at its NUL.
        kTftp.field("[File Name] foo.txt", 2, 27),
        kTftp.field("[Mode] octet", 10, 27),
        kTftp.field("[Option] blksize", 16, 27),
        kTftp.field("[Value] 512", 24, 27),
    };
    EXPECT_EQ(Decode(TftpOutput, tftpReadRequest()), want);
    // A text without its NUL is not taken.
    const auto cut = Decode(TftpOutput, frames::head(tftpReadRequest(), 27));
    EXPECT_EQ(cut.back().text, "[Option] blksize");
    // Control bytes in a text show as one blank each.
    const auto control = Decode(TftpOutput, be16(1) + Text(std::string("a\nb\0oc\x7F\0", 8)));
    EXPECT_EQ(control[3], kTftp.field("[File Name] a b", 2, 9));
    EXPECT_EQ(control[4], kTftp.field("[Mode] oc ", 6, 9));
}

TEST(TftpTest, DataAcknowledgmentAndError) {
    const auto data = Decode(TftpOutput, be16(3) + be16(1) + frames::filler(512));
    ASSERT_EQ(data.size(), 5u + 32);
    EXPECT_EQ(data[3], kTftp.field("[Block No] 1 (0x01)", 2, 3));
    EXPECT_EQ(data[4], kTftp.field("[Data] 512 (0x0200) byte(s)", 4, 515));
    EXPECT_EQ(data[5].level, 2u);
    EXPECT_EQ(data[5].image, 95u);
    EXPECT_EQ(data.back().last, 515);

    EXPECT_EQ(Decode(TftpOutput, be16(4) + be16(0x1234)).back(),
              kTftp.field("[Block No] 4660 (0x1234)", 2, 3));
    // One byte after the opcode holds no block number.
    for (const uint16_t opcode : {3, 4, 5})
        EXPECT_EQ(Decode(TftpOutput, be16(opcode) + Bytes{7}).size(), 3u) << opcode;

    const auto error = Decode(TftpOutput, be16(5) + be16(1) + Text(std::string("No file\0", 8)));
    EXPECT_EQ(error[3], kTftp.field("[ErrorCode] 1 (File not found)", 2, 3));
    EXPECT_EQ(error[4], kTftp.field("[Error Message] No file", 4, 11));
    EXPECT_EQ(Decode(TftpOutput, be16(5) + be16(9))[3].text, "[ErrorCode] 9 (Unknown)");
    EXPECT_EQ(Decode(TftpOutput, be16(9))[2].text, "[Opcode] 9 (Unknown)");

    const auto oack = Decode(TftpOutput, be16(6) + Text(std::string("tsize\0"
                                                                    "99\0",
                                                                    9)));
    EXPECT_EQ(apptest::Texts(oack).back(), "[Value] 99");
    EXPECT_EQ(Decode(TftpOutput, Bytes{0})[1].text.rfind("---[Data] 1", 0), 0u);
}

TEST(TftpTest, OptionPairsStopAtFifty) {
    Bytes message = be16(6);
    for (int i = 0; i < 60; ++i)
        message = message + Text(std::string("o\0v\0", 4));
    const auto lines = Decode(TftpOutput, message);
    EXPECT_EQ(CountPrefix(lines, "[Option] "), 50u);
    EXPECT_EQ(CountPrefix(lines, "[Value] "), 50u);
}

TEST(RipNtpTftpTest, EachDecoderEndsWhenMemoryRunsOut) {
    apptest::ExpectEndsWhenMemoryRunsOut(RipOutput, ripResponse(3));
    apptest::ExpectEndsWhenMemoryRunsOut(NtpOutput, ntpClientRequest());
    apptest::ExpectEndsWhenMemoryRunsOut(NtpOutput, ntpControl());
    apptest::ExpectEndsWhenMemoryRunsOut(TftpOutput, tftpReadRequest());
}

TEST(RipNtpTftpTest, EveryMessageDecodesSafelyAtEveryLength) {
    ExpectSafeAtEveryLength(RipOutput, ripResponse(3));
    for (const Bytes& message : {ntpClientRequest(), ntpControl()})
        ExpectSafeAtEveryLength(NtpOutput, message);
    for (const Bytes& message :
         {tftpReadRequest(), be16(3) + be16(1) + frames::filler(40), be16(4) + be16(2),
          be16(5) + be16(1) + Text(std::string("No file\0", 8)),
          be16(6) + Text(std::string("tsize\0"
                                     "99\0",
                                     9))})
        ExpectSafeAtEveryLength(TftpOutput, message);
}

}  // namespace
