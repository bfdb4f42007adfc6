#include "monitors/station_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "monitors/text_cells.h"

namespace {

using core::StationCopy;
using core::StationRecord;
using core::TextLayout;
using monitors::StationCell;

StationRecord Station(uint8_t last, uint64_t framesSent) {
    StationRecord r{};
    const uint8_t mac[6] = {0x00, 0x0A, 0x0B, 0x0C, 0x0D, last};
    std::copy(mac, mac + 6, r.mac);
    r.framesSent = framesSent;
    r.txStart = {2026, 12, 15, 9, 8, 7};
    return r;
}

TEST(StationRowsTest, CellsShowValueAndShareOfTheColumnTotal) {
    StationRecord a = Station(1, 1234);
    a.bytesSent = 1536;  // 1 KB: rounded up only above 512
    StationRecord b = Station(2, 3766);
    b.bytesSent = 2048;
    const StationCopy both[] = {{1, a}, {2, b}};
    const monitors::StationExportTotals totals = monitors::SumStations(both);

    EXPECT_EQ(StationCell(a, totals, 7), "1,234 (24.68%)");
    EXPECT_EQ(StationCell(a, totals, 8), "0  (0.00%)");  // total 0
    // Kilobytes: value and total converted first, 1 of ByteToKbyteL(3584) = 3.
    EXPECT_EQ(StationCell(a, totals, 9), "1 (33.33%)");
    EXPECT_EQ(StationCell(a, totals, 1), "-----------");
    EXPECT_EQ(StationCell(a, totals, 2), "-----------");
    EXPECT_EQ(StationCell(a, totals, 3), "12/15/2026 09:08:07");
    EXPECT_EQ(StationCell(a, totals, 0), "000A0B0C0D01");
    a.ipv4[0] = 192, a.ipv4[1] = 0, a.ipv4[2] = 2, a.ipv4[3] = 9;
    EXPECT_EQ(StationCell(a, totals, 1), "192.0.2.9");
}

TEST(StationRowsTest, ShareNeverOverflowsOnHugeCounters) {
    EXPECT_DOUBLE_EQ(monitors::Share(~0ull, ~0ull), 100.0);
    EXPECT_NEAR(monitors::Share(~0ull / 2, ~0ull), 49.999, 1e-9);
    EXPECT_EQ(monitors::Share(5, 0), 0.0);
}

TEST(StationRowsTest, CompareFollowsTheColumnAndDirection) {
    StationRecord a = Station(1, 10), b = Station(2, 5);
    b.txStart.second = 6;
    struct Case {
        int column, direction, expected;
    } cases[] = {
        {0, 1, -1}, {0, 0, 1},   // MAC bytes
        {7, 1, 1},  {7, 0, -1},  // counters, not texts
        {3, 1, 1},  {2, 1, 0},   // times field by field; equal addresses
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitors::CompareStations(a, b, c.column, c.direction), c.expected)
            << "column " << c.column << " direction " << c.direction;
}

TEST(StationRowsTest, ExportLinesInEachLayout) {
    StationRecord a = Station(1, 1234);
    StationRecord b = Station(2, 3766);
    const StationCopy both[] = {{1, a}, {2, b}};
    const monitors::StationExportTotals totals = monitors::SumStations(both);

    const std::string tab = monitors::StationExportLine(a, totals, TextLayout::Tab);
    EXPECT_EQ(tab.substr(0, 53), "000A0B0C0D01\t0.0.0.0\t-----------\t2026/12/15 09:08:07\t");
    EXPECT_NE(tab.find("\t1,234(24.68%)\t0(0.00%)\t"), std::string::npos);
    EXPECT_EQ(tab.substr(tab.size() - 11), "\t0(0.00%)\r\n");

    const std::string csv = monitors::StationExportLine(a, totals, TextLayout::Comma);
    EXPECT_NE(csv.find(",1234,24.68,0,0.00,"), std::string::npos);
    EXPECT_EQ(csv.substr(csv.size() - 9), ",0,0.00\r\n");

    const std::string prn = monitors::StationExportLine(a, totals, TextLayout::Fixed);
    EXPECT_EQ(prn.substr(0, 25), "000A0B0C0D01             ");
    EXPECT_EQ(prn.substr(25 + 25 + 39 + 4 * 21, 21), "       1,234 (24.68%)");
    EXPECT_EQ(prn.size(), 25 + 25 + 39 + 4 * 21 + 6 * 21 + 2u);
}

TEST(StationRowsTest, TitleLineKeepsTheTrailingSeparator) {
    const std::string tab = monitors::StationExportTitle(TextLayout::Tab);
    EXPECT_EQ(tab.substr(0, 23), "MAC Address\tIP Address\t");
    EXPECT_EQ(tab.substr(tab.size() - 32), "Transmitted Multicast Packets\t\r\n");
    const std::string csv = monitors::StationExportTitle(TextLayout::Comma);
    EXPECT_EQ(csv.substr(csv.size() - 32), "Transmitted Multicast Packets,\r\n");
    const std::string prn = monitors::StationExportTitle(TextLayout::Fixed);
    EXPECT_EQ(prn.substr(0, 25), "MAC Address              ");
    // A title wider than its field is written whole.
    EXPECT_NE(prn.find("Transmitted Broadcast Packets"), std::string::npos);
}

TEST(StationRowsTest, LayoutByExtensionWithoutRegardToCase) {
    struct Case {
        const char* path;
        TextLayout layout;
    } cases[] = {{"a.PRN", TextLayout::Fixed}, {"a.Prn", TextLayout::Fixed},
                 {"b.CSV", TextLayout::Comma}, {"c.txt", TextLayout::Tab},
                 {"d.log", TextLayout::Tab},   {"noext", TextLayout::Tab}};
    for (const Case& c : cases)
        EXPECT_EQ(core::LayoutOfPath(c.path), c.layout) << c.path;
}

TEST(StationRowsTest, AnEmptyListExportsTheTitleOnly) {
    EXPECT_EQ(monitors::StationExportText({}, TextLayout::Tab),
              monitors::StationExportTitle(TextLayout::Tab));
}

TEST(TextCellsTest, CommasAndPadding) {
    EXPECT_EQ(monitors::WithCommas(0), "0");
    EXPECT_EQ(monitors::WithCommas(999), "999");
    EXPECT_EQ(monitors::WithCommas(1234567), "1,234,567");
    EXPECT_EQ(monitors::WithCommas(~0ull), "18,446,744,073,709,551,615");
    EXPECT_EQ(monitors::RightIn("abc", 5), "  abc");
    EXPECT_EQ(monitors::LeftIn("abcdef", 3), "abcdef");
}

}  // namespace
