#include "core/decoder/text_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>

#include "aliasdb/alias_store.h"
#include "core/decoder/print_layout.h"
#include "core/decoder/summary_rows.h"
#include "decoder_fixtures.h"
#include "file_size_limit.h"

namespace {

using namespace core;
using core_testing::AddPacket;
using core_testing::Bytes;

constexpr const char* kAllColumns = "11111111111";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(text.substr(begin, end - begin));
    EXPECT_EQ(begin, text.size()) << "a line without CR LF";
    return lines;
}

// Ethernet II from 00A0C9000002 to 00A0C9000001 with an IPv4 and UDP header.
Bytes UdpFrame(uint8_t sourceLast) {
    Bytes frame = {0x00,       0xA0, 0xC9, 0x00, 0x00, 0x01, 0x00, 0xA0, 0xC9, 0x00, 0x00,
                   sourceLast, 0x08, 0x00, 0x45, 0x00, 0x00, 0x24, 0x00, 0x01, 0x00, 0x00,
                   0x40,       0x11, 0x00, 0x00, 10,   0,    0,    1,    10,   0,    0,
                   2,          0x04, 0x00, 0x00, 0x35, 0x00, 0x10, 0x00, 0x00};
    frame.resize(60, 0x61);
    return frame;
}

class DecoderExportsTest : public core_testing::DecoderFileTest {
  protected:
    DecoderExportsTest() {
        tw::alias::Aliases().stations.add(kHub);
        for (uint8_t last : {2, 3, 2})
            AddPacket(doc, UdpFrame(last), last == 3);
        rows.Reset(kAllColumns, doc.PacketCount());
        for (uint32_t row = 0; row < doc.PacketCount(); ++row)
            rows.FillRow(*doc.PacketAt(row), row);
    }
    ~DecoderExportsTest() override { tw::alias::Aliases().stations.removeFirstEqual(kHub); }

    const tw::alias::StationAlias kHub{"00A0C9000002", "hub, floor 2"};
    DecoderDocument doc{core_testing::PageOf(100)};
    SummaryTextStore rows;
};

TEST_F(DecoderExportsTest, SummaryLayoutFollowsTheExtension) {
    struct Case {
        const char* name;
        char separator;
    } cases[] = {{"s.csv", ','}, {"s.txt", '\t'}, {"s.LOG", '\t'}, {"s.Prn", ' '}};
    const size_t columns = rows.Columns().size() - 1;
    for (const Case& c : cases) {
        ASSERT_EQ(SaveSummary(doc, rows, PathOf(c.name)), 1) << c.name;
        std::vector<std::string> lines = Lines(Contents(PathOf(c.name)));
        ASSERT_EQ(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[0].rfind("No", 0), 0u) << c.name;
        EXPECT_EQ(lines[0].find("Mark"), std::string::npos) << c.name;
        EXPECT_EQ(lines[1].rfind("1", 0), 0u) << c.name;
        EXPECT_EQ(lines[1].find('"'), std::string::npos) << c.name;
        std::string hub = std::string(1, c.separator) + "hub, floor 2";
        EXPECT_NE(lines[1].find(hub), std::string::npos) << c.name;
        if (c.separator != ' ') {
            EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), c.separator), columns - 1);
        }
    }
    // Padded: every cell is its column's longest text + 1, then the separator.
    std::vector<std::string> padded = Lines(Contents(PathOf("s.Prn")));
    EXPECT_EQ(padded[0].substr(0, 4), "No  ");
    EXPECT_EQ(padded[3].substr(0, 4), "3   ");
    for (const std::string& line : padded) {
        EXPECT_EQ(line.size(), padded[0].size());
        EXPECT_EQ(line.back(), ' ');
    }
}

TEST_F(DecoderExportsTest, PacketExportsSeparatePacketsByOneEmptyLine) {
    const uint32_t selected[] = {0, 2};
    for (PacketTextKind kind : {PacketTextKind::Analysis, PacketTextKind::Dump}) {
        ASSERT_EQ(SavePackets(doc, selected, kind, 0, PathOf("p.txt")), 1);
        std::vector<std::string> lines = Lines(Contents(PathOf("p.txt")));
        size_t perPacket = PacketLines(*doc.PacketAt(0), kind, 0).size();
        ASSERT_GT(perPacket, 0u);
        ASSERT_EQ(lines.size(), 2 * (perPacket + 1) + 1);
        EXPECT_EQ(lines[0], "<< Packet 1 >>");
        EXPECT_EQ(lines[perPacket + 1], "");
        EXPECT_EQ(lines[perPacket + 2], "<< Packet 3 >>");
    }
    ASSERT_EQ(SavePackets(doc, {}, PacketTextKind::Analysis, 0, PathOf("empty.txt")), 1);
    EXPECT_EQ(Contents(PathOf("empty.txt")), "");
}

TEST_F(DecoderExportsTest, FailedExportKeepsTheOldFileAndProgressMovesOnlyOnChange) {
    std::ofstream(PathOf("old.csv")) << "old";
    std::vector<int> percents;
    int result = 0;
    {
        core_testing::FileSizeLimit limit(4);
        result = SaveSummary(doc, rows, PathOf("old.csv"), [&](int p) { percents.push_back(p); });
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents(PathOf("old.csv")), "old");
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 66}));
}

TEST(DecoderExportDialogsTest, NamesAndFiltersOfTheSaveDialogs) {
    win::FileDialogRequest summary = SaveSummaryRequest("day.tnw(1-10)");
    EXPECT_FALSE(summary.open);
    EXPECT_EQ(summary.fileName, "day");
    EXPECT_EQ(summary.defaultExtension, "prn");
    EXPECT_EQ(summary.filter,
              "Text (Space delimit) (*.prn)|*.prn|Test (Tab delimit) (*.txt)|*.txt|CSV (comma "
              "delimit) (*.csv)|*.csv||");
    win::FileDialogRequest packets = SavePacketsRequest("capture");
    EXPECT_EQ(packets.fileName, "capture");
    EXPECT_EQ(packets.defaultExtension, "txt");
    EXPECT_EQ(packets.filter, "Text (*.txt)|*.txt||");
}

TEST(PrintLayoutTest, LinesPerPageIsAtLeastOne) {
    struct Case {
        int height, lineHeight, lines;
    } cases[] = {{1000, 10, 93}, {80, 10, 1}, {90, 10, 2}, {50, 10, 1}, {0, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LinesPerPage(c.height, c.lineHeight), c.lines) << c.height << "/" << c.lineHeight;
    EXPECT_EQ(LeftMargin(1000, 810), 95);
}

TEST(PrintLayoutTest, HeaderIsEightyOneCharactersEndingInThePage) {
    std::string header = PrintHeader("day.tnw", 12);
    EXPECT_EQ(header.size(), 81u);
    EXPECT_EQ(header.rfind("day.tnw ", 0), 0u);
    EXPECT_EQ(header.substr(header.size() - 8), " 12 Page");
    std::string longTitle(90, 't');
    EXPECT_EQ(PrintHeader(longTitle, 1), longTitle + "1 Page");
    EXPECT_EQ(std::string_view(PRINT_RULER).size(), 81u);
}

TEST_F(DecoderExportsTest, PagesCutTheStreamOfFramesIntoLinesPerPage) {
    const uint32_t selected[] = {0, 1, 2};
    for (PacketTextKind kind : {PacketTextKind::Analysis, PacketTextKind::Dump}) {
        std::vector<std::string> stream;
        for (uint32_t row : selected) {
            std::string title = "<< Frame " + std::to_string(row + 1) + " >>";
            stream.push_back(title + std::string(81 - title.size(), ' '));
            PacketLines lines(*doc.PacketAt(row), kind, 0);
            for (size_t i = 0; i < lines.size(); ++i)
                stream.emplace_back(lines[i]);
            stream.emplace_back(81, ' ');
        }
        for (int perPage : {1, 2, 7, 1000}) {
            PrintLayout layout = LayoutPrint(doc, selected, kind, 0, perPage);
            uint32_t sum = std::accumulate(layout.lineCounts.begin(), layout.lineCounts.end(), 0u);
            EXPECT_EQ(layout.PageCount(), (perPage + 2 * 3 + sum - 1) / perPage);
            std::vector<std::string> printed;
            for (int page = 1; page <= int(layout.PageCount()); ++page) {
                std::vector<std::string> body = PageBodyLines(doc, layout, page);
                EXPECT_LE(body.size(), size_t(perPage));
                if (page < int(layout.PageCount())) {
                    EXPECT_EQ(body.size(), size_t(perPage));
                }
                printed.insert(printed.end(), body.begin(), body.end());
            }
            EXPECT_EQ(printed, stream) << perPage;
        }
    }
    EXPECT_EQ(LayoutPrint(doc, {}, PacketTextKind::Dump, 0, 10).PageCount(), 0u);

    // A tiny page still prints a line a page.
    PrintLayout tiny = BeginPrinting(doc, selected, 1, 3, {100, 20, 10, 90});
    EXPECT_EQ(tiny.linesPerPage, 1);
    EXPECT_EQ(tiny.kind, PacketTextKind::Dump);
    EXPECT_EQ(doc.m_nPrintCharCode, 3);
    EXPECT_EQ(tiny.PageCount(),
              std::accumulate(tiny.lineCounts.begin(), tiny.lineCounts.end(), 6u));
}

}  // namespace
