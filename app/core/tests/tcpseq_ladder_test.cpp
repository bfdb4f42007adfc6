#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tcpseq/ladder_text.h"
#include "core/tcpseq/pending_selection.h"
#include "win_testing/scripted_presenter.h"

namespace {

core::TcpSeqEntry At(uint32_t high, uint32_t low) {
    core::TcpSeqEntry e{};
    e.timeHigh = high;
    e.timeLow = low;
    return e;
}

std::string SecondText(core::TcpSeqEntry a, core::TcpSeqEntry b) {
    const core::TcpSeqEntry entries[] = {a, b};
    return core::TcpSeqTimeText(entries, 1);
}

TEST(TcpSeqLadderTest, TimeTexts) {
    const uint32_t unix = 1700000000;
    const core::TcpSeqEntry day[] = {At(100, 5)}, seconds[] = {At(unix, 5)};
    EXPECT_EQ(core::TcpSeqTimeText(day, 0), "0.000");
    EXPECT_EQ(core::TcpSeqTimeText(seconds, 0), "000.000000");
    struct Case {
        core::TcpSeqEntry before, after;
        const char* text;
    } cases[] = {
        {At(100, 86399500), At(101, 200), "0.700"},
        {At(100, 1000), At(100, 1250), "0.250"},
        {At(100, 0), At(100, 9999999), "9999.999"},
        {At(100, 0), At(100, 10000000), "---.---"},
        {At(100, 5000), At(102, 5000), "---.---"},  // two days, not nothing
        {At(100, 5000), At(100, 4000), "---.---"},
        {At(unix, 900000), At(unix + 1, 100000), "000.200000"},
        {At(unix, 0), At(unix + 9999, 0), "9999.000000"},
        {At(unix, 0), At(unix + 10000, 0), "---.-------"},
        {At(unix, 10), At(unix - 1, 10), "---.-------"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondText(c.before, c.after), c.text);
}

TEST(TcpSeqLadderTest, StatusLooks) {
    struct Case {
        uint32_t status;
        const char* text;
        uint32_t colour;
    } cases[] = {
        {core::TCPSEQ_NORMAL, "Normal", 0},        {core::TCPSEQ_RETRY, "Retry", 0xC000C0},
        {core::TCPSEQ_RESTART, "Normal", 0},       {core::TCPSEQ_RESET, "Normal", 0},
        {core::TCPSEQ_SEQUENCE, "Sequence", 0xFF}, {core::TCPSEQ_ACK, "Ack", 0xFF},
        {core::TCPSEQ_SIZE, "Size", 0xFF},         {core::TCPSEQ_STAGE, "Stage", 0xFF},
        {core::TCPSEQ_CHECKSUM, "Checksum", 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(core::StatusLook(c.status).text, c.text);
        EXPECT_EQ(core::StatusLook(c.status).colour, c.colour);
    }
}

TEST(TcpSeqLadderTest, CaptionsAndTheirColumns) {
    const uint8_t v4[4] = {10, 0, 0, 1};
    const std::string short1 = core::IpCaption(1, v4, 4);
    EXPECT_EQ(short1, "IP1 = 10.0.0.1");
    EXPECT_EQ(core::Ip1CaptionColumn(short1), 33 + (25 - 14) / 2);
    EXPECT_EQ(core::Ip2CaptionColumn(core::IpCaption(2, v4, 4)), 92 + (26 - 14) / 2);
    uint8_t v6[16];
    for (int i = 0; i < 16; ++i)
        v6[i] = static_cast<uint8_t>(0x11 * (i + 1));
    const std::string long1 = core::IpCaption(1, v6, 6), long2 = core::IpCaption(2, v6, 6);
    ASSERT_GT(long1.size(), 25u);
    EXPECT_EQ(core::Ip1CaptionColumn(long1) + static_cast<int>(long1.size()), 58);
    EXPECT_EQ(core::Ip2CaptionColumn(long2) + static_cast<int>(long2.size()), 118);
}

TEST(TcpSeqLadderTest, OnlyEntryRowsAreSelectedAndPaintingStartsARowEarly) {
    const int r = 20;
    for (int y : {0, 19, 20, 59})
        EXPECT_EQ(core::EntryAtY(y, r, 2), -1);
    EXPECT_EQ(core::EntryAtY(60, r, 2), 0);
    EXPECT_EQ(core::EntryAtY(99, r, 2), 1);
    EXPECT_EQ(core::EntryAtY(100, r, 2), -1);
    const core::LadderRowRange top = core::RowsToPaint(0, 200, r, 100);
    EXPECT_EQ(top.first, 0);
    EXPECT_EQ(top.end, 14);
    const core::LadderRowRange lower = core::RowsToPaint(1000, 1200, r, 100);
    EXPECT_EQ(lower.first, 49);
    EXPECT_EQ(core::RowsToPaint(0, 2000, r, 5).end, 8);
}

TEST(TcpSeqLadderTest, EntryRowCells) {
    core::TcpSeqEntry e = At(1700000000, 0);
    e.status = core::TCPSEQ_ACK;
    e.packetNumber = 12;
    e.direction = 0;
    e.srcPort = 80;
    e.dstPort = 1000;
    e.window = 512;
    e.flags = 0x12;
    e.seq = 0xABC;
    e.ack = 0x65;
    e.segmentLength = 20;
    const core::TcpSeqEntry entries[] = {e};
    std::vector<core::LadderCell> cells;
    core::LadderRowCells(3, entries, "IP1 = a", "IP2 = b", cells);
    auto find = [&](int column) -> const core::LadderCell* {
        for (const core::LadderCell& cell : cells)
            if (cell.column == column && cell.halfCharShift == 1)
                return &cell;
        return nullptr;
    };
    ASSERT_TRUE(find(core::COL_IP2_SEQ));
    EXPECT_EQ(find(core::COL_IP2_SEQ)->text.view(), "00000ABC");
    EXPECT_EQ(find(core::COL_IP2_ACK)->colour, core::TCPSEQ_RED);
    EXPECT_EQ(find(core::COL_IP1_PORT)->text.view(), " 1000");
    EXPECT_EQ(find(core::COL_IP2_PORT)->text.view(), "80");
    EXPECT_EQ(find(core::COL_NUMBER)->text.view(), "  12");
    EXPECT_EQ(find(core::COL_TIME)->text.view(), " 000.000000");
    EXPECT_EQ(find(core::COL_STATUS)->text.view(), "Ack");
    // SYN and ACK white on blue, the others black and transparent.
    int set = 0;
    for (const core::LadderCell& cell : cells)
        if (cell.background == core::TCPSEQ_BLUE)
            ++set;
    EXPECT_EQ(set, 2);
    core::LadderRowCells(0, entries, "", "", cells);
    EXPECT_EQ(cells.size(), 1u);
}

const std::string kIp1 = "IP1 = 10.0.0.1", kIp2 = "IP2 = 10.0.0.2";

std::vector<core::TcpSeqEntry> TwoEntries() {
    core::TcpSeqEntry first = At(1700000000, 0);
    first.packetNumber = 1;
    first.direction = 1;
    first.srcPort = 1000;
    first.dstPort = 80;
    first.window = 4096;
    first.flags = 0x18;
    first.seq = 100;
    first.ack = 501;
    first.segmentLength = 40;
    core::TcpSeqEntry second = At(1700000001, 0);
    second.status = core::TCPSEQ_RETRY;
    second.packetNumber = 12;
    second.direction = 0;
    second.srcPort = 80;
    second.dstPort = 1000;
    second.window = 512;
    second.flags = 0x02;
    second.seq = 0xABC;
    second.ack = 0;
    second.segmentLength = 20;
    return {first, second};
}

TEST(TcpSeqLadderTest, ExportLines) {
    const std::vector<std::string> expected = {
        std::string(32, ' ') + kIp1 + std::string(25, ' ') + kIp2 + "\r\n",
        "  No    Time    Status   Size Sequence   Ack   Window  Port            Port  Sequence   "
        "Ack    Window\r\n",
        "   1 000.000000 Normal     40 00000064 000001F5  4096  1000 --uAPrsf-> 80\r\n",
        "  12 001.000000 Retry      20" + std::string(24, ' ') +
            "  1000 <-uaprSf-- 80    00000ABC 00000000   512\r\n",
    };
    EXPECT_EQ(core::TcpSeqExportLines(TwoEntries(), kIp1, kIp2), expected);

    core::TcpSeqEntry day = At(10, 0);
    const std::vector<core::TcpSeqEntry> dayEntries = {day};
    const auto dayLines = core::TcpSeqExportLines(dayEntries, kIp1, kIp2);
    EXPECT_EQ(dayLines[1].substr(0, 19), "  No    Time Status");
    EXPECT_EQ(dayLines[2].substr(0, 13), "   0   0.000 ");
    EXPECT_EQ(core::TcpSeqExportLines({}, kIp1, kIp2)[1].substr(0, 17), "  No    Time    S");
}

TEST(TcpSeqLadderTest, LongCaptionsInTheExportTitle) {
    const std::string ip1 = "IP1 = " + std::string(30, '1'), ip2 = "IP2 = " + std::string(30, '2');
    const std::string line = core::TcpSeqExportLines({}, ip1, ip2)[0];
    EXPECT_EQ(line, std::string(20, ' ') + ip1 + std::string(6, ' ') + ip2 + "\r\n");
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(TcpSeqLadderTest, ExportReplacesTheFileWholeOrNotAtAll) {
    win_testing::ScriptedPresenter presenter;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tcpseq_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "ladder.txt";
    { std::ofstream(path) << "old"; }
    ASSERT_EQ(core::ExportTcpSeq(path.string(), TwoEntries(), kIp1, kIp2), 1);
    std::string all;
    for (const std::string& line : core::TcpSeqExportLines(TwoEntries(), kIp1, kIp2))
        all += line;
    EXPECT_EQ(Slurp(path), all);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_EQ(core::ExportTcpSeq((dir / "missing" / "x.txt").string(), TwoEntries(), kIp1, kIp2),
              0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "File access error.");
    std::filesystem::remove_all(dir);
}

TEST(TcpSeqLadderTest, DoubleClickTargetsOnlyAnOpenLaunchingFrame) {
    core::TcpSeqEntry e = At(0, 0);
    e.packetNumber = 7;
    const uint64_t open[] = {3, 5};
    auto request = core::SelectionForEntry(5, open, &e, 40, "a.tnw");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->packetIndex, 6u);
    EXPECT_FALSE(core::SelectionForEntry(4, open, &e, 40, "a.tnw"));
    EXPECT_FALSE(core::SelectionForEntry(5, open, nullptr, 40, "a.tnw"));
    EXPECT_TRUE(core::SelectionApplies(*request, 5, 40, "a.tnw"));
    EXPECT_FALSE(core::SelectionApplies(*request, 5, 39, "a.tnw"));
    EXPECT_FALSE(core::SelectionApplies(*request, 5, 40, "b.tnw"));
    EXPECT_FALSE(core::SelectionApplies(*request, 3, 40, "a.tnw"));
}

}  // namespace
