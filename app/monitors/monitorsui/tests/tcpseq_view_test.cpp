#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/tcpseq/ladder_text.h"
#include "monitorsui/ip_select.h"
#include "monitorsui/tcpseq_launch_command.h"
#include "monitorsui/tcpseq_view.h"
#include "tcpseq_fixtures.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using core::TcpSeqEntry;
using monitorsui::CTcpSeqView;

void SaveScreenshot(QWidget& widget, const char* name) {
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
}

constexpr uint64_t kLaunchFrame = 42;

TcpSeqEntry Entry(uint32_t number, uint32_t direction, uint8_t flags, uint32_t seq, uint32_t ack,
                  uint32_t status = core::TCPSEQ_NORMAL, uint32_t colour = 0) {
    const uint32_t from = direction ? 1024 : 80, to = direction ? 80 : 1024;
    return {status, number, direction, colour, from,          to, 8192,
            flags,  seq,    ack,       1,      number * 1000, 20};
}

// A handshake, data both ways and a SYN+ACK acknowledged wrongly, between two IPv4 hosts.
core::TcpSeqHandOver Ladder(size_t extraEntries = 0) {
    core::TcpSeqHandOver ladder;
    const uint8_t ip1[4] = {192, 168, 0, 1}, ip2[4] = {192, 168, 0, 2};
    std::copy(ip1, ip1 + 4, ladder.ip1);
    std::copy(ip2, ip2 + 4, ladder.ip2);
    ladder.packetCount = 9;
    ladder.pathName = "/captures/page.cap";
    ladder.entries = {
        Entry(1, 1, 0x02, 1000, 0),
        Entry(2, 0, 0x12, 5000, 1234, core::TCPSEQ_ACK, core::TCPSEQ_RED),
        Entry(3, 1, 0x10, 1001, 5001),
        Entry(4, 1, 0x18, 1001, 5001),
        Entry(5, 0, 0x18, 5001, 1011, core::TCPSEQ_RETRY, 0xFF0000),
        Entry(7, 0, 0x11, 5011, 1011),
    };
    for (size_t i = 0; i < extraEntries; ++i)
        ladder.entries.push_back(Entry(static_cast<uint32_t>(10 + i), i % 2, 0x10, 0, 0));
    return ladder;
}

class TcpSeqViewTest : public ::testing::Test {
  protected:
    void Show(const core::TcpSeqHandOver& shown, int height = 260) {
        view.SetLadder(&shown, kLaunchFrame);
        view.resize(core::TCPSEQ_VIEW_COLUMNS * view.charWidth() + 24, height);
        view.show();
        QApplication::processEvents();
    }
    QPoint RowPoint(int row) const {
        return {10,
                row * view.rowHeight() + view.rowHeight() / 2 - view.verticalScrollBar()->value()};
    }

    win_testing::ScriptedPresenter presenter;
    core::TcpSeqHandOver ladder = Ladder();
    CTcpSeqView view;
};

TEST_F(TcpSeqViewTest, PaintsTheLadderAndOnlyTheExposedRows) {
    Show(ladder);
    view.SelectRowAt(RowPoint(4));
    view.viewport()->repaint();
    SaveScreenshot(view, "tcpseq_ladder.png");

    core::TcpSeqHandOver tall = Ladder(300);
    Show(tall);
    const int r = view.rowHeight();
    view.verticalScrollBar()->setValue(100 * r + r / 2);
    QApplication::processEvents();
    view.viewport()->repaint(0, view.viewport()->height() / 2, view.viewport()->width(),
                             view.viewport()->height() / 2);
    const int clipTop = 100 * r + r / 2 + view.viewport()->height() / 2;
    const core::LadderRowRange rows = view.lastPaintedRows();
    EXPECT_EQ(rows.first, clipTop / r - 1);
    EXPECT_LE(rows.end, (100 * r + view.viewport()->height()) / r + 1 + core::TCPSEQ_HEAD_ROWS);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 290 * r);
}

TEST_F(TcpSeqViewTest, TitleRowsAreNeverSelectedAndDoubleClickNeedsTheLaunchingFrame) {
    std::vector<uint64_t> open = {7, kLaunchFrame};
    std::vector<core::PendingPacketSelection> requests;
    view.SetOpenDecoderFramesHook([&] { return open; });
    view.SetSelectPacketHook([&](const core::PendingPacketSelection& r) { requests.push_back(r); });
    Show(ladder);
    for (int row = 0; row < core::TCPSEQ_HEAD_ROWS; ++row)
        view.SelectRowAt(RowPoint(row));
    EXPECT_EQ(view.selectedEntry(), -1);
    view.SelectRowAt(RowPoint(core::TCPSEQ_HEAD_ROWS + ladder.entries.size()));
    EXPECT_EQ(view.selectedEntry(), -1);

    view.GoToPacketAt(RowPoint(core::TCPSEQ_HEAD_ROWS + 5));
    EXPECT_EQ(view.selectedEntry(), 5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].frame, kLaunchFrame);
    EXPECT_EQ(requests[0].packetIndex, 6u);  // packet 7
    EXPECT_EQ(requests[0].packetCount, 9u);
    EXPECT_EQ(requests[0].pathName, "/captures/page.cap");

    open = {7};  // the decoder window was closed
    view.GoToPacketAt(RowPoint(core::TCPSEQ_HEAD_ROWS));
    EXPECT_EQ(view.selectedEntry(), 0);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(TcpSeqViewTest, ExportAsksForATextFileNamedAfterTheTitle) {
    win_testing::TempDir folder;
    const std::string path = (folder.path() / "ladder.txt").string();
    EXPECT_EQ(monitorsui::ExportTcpSeqLadder(ladder, "TcpSequencer1"), 0);  // cancelled
    presenter.queueFile(path);
    ASSERT_EQ(monitorsui::ExportTcpSeqLadder(ladder, "TcpSequencer1.txt"), 1);
    const auto dialogs = presenter.fileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(dialogs[1].open);
    EXPECT_EQ(dialogs[1].defaultExtension, "txt");
    EXPECT_EQ(dialogs[1].filter, "Text (*.txt)|*.txt||");
    EXPECT_TRUE(dialogs[1].overwritePrompt);
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    std::string expected;
    for (const std::string& line :
         core::TcpSeqExportLines(ladder.entries, "IP1 = 192.168.0.1", "IP2 = 192.168.0.2"))
        expected += line;
    EXPECT_EQ(written.str(), expected);
}

core::IpSelectRequest Request() {
    core::IpSelectRequest request;
    const uint8_t a[4] = {10, 0, 0, 9}, b[4] = {10, 0, 0, 1}, c[4] = {10, 0, 0, 5};
    for (const uint8_t* address : {a, b, c})
        request.ip4.AddUnique(address);
    uint8_t v6a[16] = {0xfe, 0x80}, v6b[16] = {0xfe, 0x80};
    v6a[15] = 1, v6b[15] = 2;
    request.ip6.AddUnique(v6a);
    request.ip6.AddUnique(v6b);
    request.ip4Count = 3;
    request.ip6Count = 2;
    return request;
}

QComboBox* Box(QWidget& sheet, int control) {
    return sheet.findChild<QComboBox*>(QString::number(control));
}

TEST(IpSelectTest, PagesStartAtTheFirstTwoAddressesAndOkTakesTheActiveVersion) {
    win_testing::ScriptedPresenter presenter;
    core::IpSelectRequest request = Request();
    monitorsui::CIpSelect sheet(request);
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.windowTitle(), "Select IP Address");
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.tabBar()->tabText(0), "IPv4");
    for (auto* button : sheet.findChildren<QPushButton*>())
        EXPECT_TRUE(button->text() != "&Apply" && button->text() != "Help")
            << button->text().toStdString();
    QComboBox* ip1 = Box(sheet, monitorsui::CIp4Select::IDC_IP1);
    ASSERT_NE(ip1, nullptr);
    EXPECT_EQ(ip1->currentText(), "10.0.0.9");
    EXPECT_EQ(ip1->itemText(0), "10.0.0.1");  // sorted
    EXPECT_EQ(Box(sheet, monitorsui::CIp4Select::IDC_IP2)->currentText(), "10.0.0.1");

    ASSERT_TRUE(sheet.SetActivePage(1));
    QApplication::processEvents();
    auto* v6 = static_cast<monitorsui::CIpSelectPage*>(sheet.GetPage(1));
    EXPECT_EQ(v6->ip1()->currentText(), "FE80::1");
    v6->ip2()->setEditText("not an address");
    EXPECT_FALSE(sheet.PressOk());
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "Invalid data.");
    v6->ip2()->setEditText("fe80::7");
    ASSERT_TRUE(sheet.PressOk());
    EXPECT_EQ(request.version, 6);
    EXPECT_EQ(request.ip6First[15], 1);
    EXPECT_EQ(request.ip6Second[15], 7);
}

TEST(IpSelectTest, TheSameAddressTwiceShowsANewSheet) {
    win_testing::ScriptedPresenter presenter;
    core::IpSelectRequest request = Request();
    request.ip6Count = 0;
    int sheets = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<monitorsui::CIpSelect*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isVisible())
            return;
        QComboBox* ip2 = Box(*sheet, monitorsui::CIp4Select::IDC_IP2);
        if (++sheets == 1)
            ip2->setEditText("10.0.0.9");
        else
            EXPECT_EQ(ip2->currentText(), "10.0.0.1");  // the defaults again
        sheet->PressOk();
    });
    answer.start(10);
    EXPECT_EQ(monitorsui::ChooseTcpSeqAddresses(request), 1);
    EXPECT_EQ(sheets, 2);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "Cannot set the same IP address.");
    EXPECT_EQ(request.version, 4);
    EXPECT_EQ(request.ip4Second[3], 1);
}

TEST(TcpSeqLaunchTest, TheChosenHostsSegmentsReachTheHandOver) {
    using tcpseq_testing::Segment;
    win_testing::ScriptedPresenter presenter;
    tcpseq_testing::Page page;
    EXPECT_FALSE(monitorsui::LaunchTcpSequencer(page.packets, "page.cap"));
    page.Add(tcpseq_testing::TcpFrame(Segment{1, 2, 1024, 80, 0x02, 100, 0}));
    page.Add(tcpseq_testing::TcpFrame(Segment{2, 3, 1024, 80, 0x02, 300, 0}));
    page.Add(tcpseq_testing::TcpFrame(Segment{2, 1, 80, 1024, 0x12, 900, 101}));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* sheet = dynamic_cast<monitorsui::CIpSelect*>(QApplication::activeModalWidget()))
            sheet->PressOk();
    });
    answer.start(10);
    const auto handOver = monitorsui::LaunchTcpSequencer(page.packets, "page.cap");
    ASSERT_TRUE(handOver);
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_EQ(handOver->packetCount, 3u);
    EXPECT_EQ(handOver->pathName, "page.cap");
    ASSERT_EQ(handOver->entries.size(), 2u);  // 10.0.0.1 and 10.0.0.2 come first
    EXPECT_EQ(handOver->entries[0].direction, 1u);
    EXPECT_EQ(handOver->entries[1].packetNumber, 3u);
    EXPECT_EQ(handOver->entries[1].status, core::TCPSEQ_NORMAL);
}

}  // namespace
