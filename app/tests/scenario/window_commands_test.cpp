#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "captureui/capture_view.h"
#include "captureui/capture_window.h"
#include "core/decoder/decoder_commands.h"
#include "core/engine/traffic_history.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "monitorsui/history_report_dlg.h"
#include "protodec/classifier.h"
#include "running_program.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"
#include "window_types.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr win::UINT kStartDirectDecoding = 32791;
constexpr win::UINT kStopDirectDecoding = 32796;
constexpr win::UINT kAutoScroll = 32806;
constexpr win::UINT kMarkAll = 32803;
constexpr win::UINT kDeleteMarked = 32802;
constexpr win::UINT kOpenInThisWindow = 32831;
constexpr win::UINT kExport = 32787;

// Ethernet II, IPv4, UDP 1025 -> 53, four payload bytes.
Bytes UdpFrame() {
    return {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA,
            0x08, 0x00, 0x45, 0x00, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, 0x40, 0x11,
            0x00, 0x00, 0xC0, 0xA8, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0x02, 0x04, 0x01,
            0x00, 0x35, 0x00, 0x0C, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};
}

// Remembers which cursor was shown over the program when a message box came up.
class CursorAtMessage : public win_testing::ScriptedPresenter {
  public:
    int messageBox(win::HWND owner, const std::string& text, const std::string& caption,
                   win::UINT type) override {
        const QCursor* cursor = QApplication::overrideCursor();
        shapes.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
        return ScriptedPresenter::messageBox(owner, text, caption, type);
    }
    std::vector<Qt::CursorShape> shapes;
};

// The program with every window type, as it starts.
class WindowCommands : public RunningProgram {
  protected:
    bool Enabled(win::UINT id) { return frame->Router().Query(id).enabled(); }
    decoderui::CChildFrame* NewDecoder() {
        EXPECT_TRUE(Route(shell::ID_DECODER));
        Settle(10);
        auto* decoder = dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
        frame->MdiArea()->setActiveSubWindow(decoder);
        return decoder;
    }
    static decoderui::CQuendleDoc& DocOf(decoderui::CChildFrame* decoder) {
        return *static_cast<decoderui::CQuendleDoc*>(decoder->GetActiveDocument());
    }
    // Frames the capture thread would have kept for the run.
    void Arrive(size_t count) {
        const Bytes udp = UdpFrame();
        std::lock_guard lock(app.m_Engine.GlobalLock());
        for (size_t i = 0; i < count; ++i) {
            PacketCheckInfo info{};
            CheckPacket(udp.data(), static_cast<int>(udp.size()), &info);
            app.m_Engine.CaptureListForTest().push_back(
                core::NewPacketEntry(info, {0x60000000, static_cast<uint32_t>(i)}, udp.data(),
                                     static_cast<uint32_t>(udp.size())));
        }
    }
    int Rows(decoderui::CChildFrame* decoder) {
        return decoder->ListView()->Table()->model()->rowCount();
    }
    // Every menu of the menu bar as the active window shows it: command ids and texts.
    std::map<win::UINT, QString> MenuCommands() {
        std::map<win::UINT, QString> commands;
        for (QAction* top : frame->menuBar()->actions()) {
            QMenu* menu = top->menu();
            EXPECT_NE(menu, nullptr);
            if (!menu)
                continue;
            EXPECT_FALSE(QString(menu->title()).remove('&').trimmed().isEmpty());
            emit menu->aboutToShow();
            // A letter picks one item of the menu, never two.
            std::map<int, QString> mnemonics;
            for (QAction* item : menu->actions()) {
                if (item->isSeparator() || !item->isVisible())
                    continue;
                const win::UINT id = ui::CommandIdOf(item);
                if (const QKeySequence letter = QKeySequence::mnemonic(item->text());
                    !letter.isEmpty()) {
                    const auto [known, added] =
                        mnemonics.emplace(letter[0].toCombined(), item->text());
                    EXPECT_TRUE(added)
                        << menu->title().toStdString() << ": " << item->text().toStdString()
                        << " and " << known->second.toStdString();
                }
                EXPECT_FALSE(QString(item->text()).remove('&').trimmed().isEmpty())
                    << menu->title().toStdString() << " " << id;
                const bool recent = id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16;
                if (id != 0 && !recent) {
                    EXPECT_FALSE(item->statusTip().isEmpty()) << id;
                }
                commands[id] = item->text();
            }
        }
        return commands;
    }

    // Alt and a title's letter opens that menu (the first of titles that share the letter), and
    // does so every time.
    void ExpectAltLettersOpenTheirMenus() {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        std::set<int> tried;
        for (QAction* top : frame->menuBar()->actions()) {
            const QKeySequence letter = QKeySequence::mnemonic(top->text());
            if (letter.isEmpty() || !top->isVisible() ||
                !tried.insert(letter[0].toCombined()).second)
                continue;
            for (int time = 0; time < 2; ++time) {
                QTest::keyClick(frame, letter[0].key(), Qt::AltModifier);
                Settle(5);
                EXPECT_EQ(QApplication::activePopupWidget(), top->menu())
                    << top->text().toStdString() << " " << time;
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                Settle(5);
            }
        }
    }

    win_testing::TempDir dir_;
};

TEST_F(WindowCommands, TheDirectDecodingWindowKeepsItsRowsAndTakesTheNextPacket) {
    app.m_pRecentFileList->Add(QString::fromStdString((dir_.path() / "old.tnw").string()));
    decoderui::CChildFrame* decoder = NewDecoder();
    ASSERT_TRUE(Route(kStartDirectDecoding));
    ASSERT_TRUE(decoder->ListView()->IsDirectDecodingView());
    Arrive(3);
    ASSERT_TRUE(SettleUntil([&] { return Rows(decoder) == 3; }));
    ASSERT_TRUE(Route(kMarkAll));
    EXPECT_EQ(DocOf(decoder).Data().MarkCount(), 3u);

    for (win::UINT id : {kDeleteMarked, kOpenInThisWindow, ui::ID_FILE_MRU_FILE1})
        EXPECT_FALSE(Enabled(id)) << id;
    presenter_.queueAnswer(win::IDYES);
    Route(kDeleteMarked);
    EXPECT_EQ(DocOf(decoder).Data().PacketCount(), 3u);
    Arrive(1);
    ASSERT_TRUE(SettleUntil([&] { return Rows(decoder) == 4; }));
    EXPECT_EQ(DocOf(decoder).Data().PacketCount(), 4u);

    ASSERT_TRUE(Route(kStopDirectDecoding));
    for (win::UINT id : {kDeleteMarked, kOpenInThisWindow, ui::ID_FILE_MRU_FILE1})
        EXPECT_TRUE(Enabled(id)) << id;
    presenter_.clear();
}

TEST_F(WindowCommands, NoCapturePanelOpensFromAnyWindowWhileADirectDecodingRuns) {
    NewDecoder();
    ASSERT_TRUE(Enabled(shell::ID_CAPTURE_PANEL));
    ASSERT_TRUE(Route(kStartDirectDecoding));
    EXPECT_FALSE(Enabled(shell::ID_CAPTURE_PANEL)) << "decoder";
    for (win::UINT panel : {shell::ID_TRANSMISSION_PANEL, shell::ID_TRAFFIC_INFORMATION,
                            shell::ID_NETWORK_INFORMATION, shell::ID_STATION_INFORMATION,
                            shell::ID_EVENT_LOG, shell::ID_TRAFFIC_HISTORY}) {
        ASSERT_TRUE(Route(panel));
        Settle(10);
        EXPECT_FALSE(Enabled(shell::ID_CAPTURE_PANEL)) << panel;
    }
}

TEST_F(WindowCommands, TheStopResetsAnOpenCapturePanelAndEnablesItsStart) {
    decoderui::CChildFrame* decoder = NewDecoder();
    ASSERT_TRUE(Route(kStartDirectDecoding));
    // A panel that opened anyway, as the command once allowed.
    ASSERT_EQ(app.OpenPanel("Capture"), 1);
    Settle(10);
    auto& panel =
        dynamic_cast<captureui::CCaptureFormView&>(*app.m_pCaptureFrame->GetActiveView()).form();
    auto* start = dynamic_cast<QPushButton*>(panel.GetDlgItem(captureui::IDC_START_CAPTURE));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());
    frame->MdiArea()->setActiveSubWindow(decoder);
    ASSERT_TRUE(Route(kStopDirectDecoding));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_IDLE);
}

TEST_F(WindowCommands, AutoScrollTogglesItsCheckAndTheRunScrollsByIt) {
    decoderui::CChildFrame* decoder = NewDecoder();
    EXPECT_TRUE(frame->Router().Query(kAutoScroll).checked());
    ASSERT_TRUE(Route(kAutoScroll));
    EXPECT_EQ(DocOf(decoder).Data().m_bAutoScroll, 0);
    EXPECT_FALSE(frame->Router().Query(kAutoScroll).checked());

    ASSERT_TRUE(Route(kStartDirectDecoding));
    QScrollBar* scroll = decoder->ListView()->Table()->verticalScrollBar();
    Arrive(200);
    ASSERT_TRUE(SettleUntil([&] { return Rows(decoder) == 200; }));
    Settle(20);
    SettleUntil([&] { return scroll->maximum() > 0; });
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), 0);

    ASSERT_TRUE(Route(kAutoScroll));
    EXPECT_TRUE(frame->Router().Query(kAutoScroll).checked());
    EXPECT_TRUE(SettleUntil([&] { return scroll->value() == scroll->maximum(); }));
    ASSERT_TRUE(Route(kStopDirectDecoding));
}

TEST_F(WindowCommands, EveryMenuOfEveryWindowHasItsTextsAndCommands) {
    app.m_pRecentFileList->Add(QString::fromStdString((dir_.path() / "old.tnw").string()));
    // The main frame's menu, which every window repeats with its toolbar's commands.
    const std::set<win::UINT> mainCommands = {
        ui::ID_FILE_OPEN,
        shell::ID_APP_EXIT,
        shell::ID_CAPTURE_PANEL,
        shell::ID_DECODER,
        shell::ID_TRANSMISSION_PANEL,
        shell::ID_EVENT_LOG,
        shell::ID_TRAFFIC_HISTORY,
        shell::ID_VIEW_TOOLBAR,
        shell::ID_VIEW_STATUS_BAR,
        shell::ID_TRAFFIC_INFORMATION,
        shell::ID_NETWORK_INFORMATION,
        shell::ID_STATION_INFORMATION,
        shell::ID_ALIAS_SETTINGS,
        shell::ID_SYSTEM_SETTINGS,
        shell::ID_WINDOW_CASCADE,
        shell::ID_WINDOW_TILE_HORZ,
        shell::ID_WINDOW_ARRANGE,
        shell::ID_HELP_FINDER,
        shell::ID_APP_ABOUT,
    };
    struct Window {
        const char* name;
        win::UINT open;  // 0: none, the main frame's own menu
        std::set<win::UINT> own;
    };
    const Window windows[] = {
        {"main", 0, {ui::ID_FILE_MRU_FILE1}},
        {"decoder",
         shell::ID_DECODER,
         {32791,
          32796,
          32806,
          32831,
          32785,
          32784,
          32804,
          57603,
          57607,
          32833,
          32835,
          32803,
          32795,
          32799,
          32810,
          32802,
          32797,
          32798,
          32792,
          32822,
          32818,
          32819,
          32794,
          32778,
          ui::ID_FILE_NEW,
          ui::ID_FILE_CLOSE,
          ui::ID_FILE_SAVE_AS,
          32781,
          57609,
          57606,
          32827,
          32826,
          32807,
          32808,
          32809,
          32811,
          32830,
          32789,
          32793,
          32828,
          32829,
          ui::ID_FILE_MRU_FILE1}},
        {"capture",
         shell::ID_CAPTURE_PANEL,
         {32792, 32822, 32818, 32819, 32824, 32825, 32832, 32834, 32782, ui::ID_FILE_MRU_FILE1}},
        {"network", shell::ID_NETWORK_INFORMATION, {kExport}},
        {"station", shell::ID_STATION_INFORMATION, {kExport, 32790}},
        {"event", shell::ID_EVENT_LOG, {32837, 32838}},
        {"traffic", shell::ID_TRAFFIC_INFORMATION, {ui::ID_FILE_MRU_FILE1}},
        {"history", shell::ID_TRAFFIC_HISTORY, {ui::ID_FILE_MRU_FILE1}},
        {"send", shell::ID_TRANSMISSION_PANEL, {ui::ID_FILE_MRU_FILE1}},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        if (window.open) {
            ASSERT_TRUE(Route(window.open));
            Settle(10);
        }
        const std::map<win::UINT, QString> commands = MenuCommands();
        ExpectAltLettersOpenTheirMenus();
        for (const std::set<win::UINT>* wanted : {&mainCommands, &window.own}) {
            for (win::UINT id : *wanted) {
                // The Station Information window's File menu holds only its own commands.
                if (id != ui::ID_FILE_OPEN || std::string(window.name) != "station") {
                    EXPECT_TRUE(commands.count(id)) << id;
                }
            }
        }
    }
}

TEST_F(WindowCommands, TheDecoderMenuKeepsItsMnemonicsAndClosesAndExitsAsAsked) {
    decoderui::CChildFrame* decoder = NewDecoder();
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions())
        titles << top->text();
    EXPECT_EQ(titles.join(","),
              "&File,&View,M&ark,&Filter,&Tools,&Monitor,&Configuration,&Window,&Help");
    const std::map<win::UINT, QString> commands = MenuCommands();
    const std::pair<win::UINT, const char*> texts[] = {
        {kAutoScroll, "&Auto Scroll"}, {32778, "&TCP Sequencer"},
        {32827, "&Analysis"},          {32826, "&Dump"},
        {32793, "Save S&ummary"},      {32828, "Save Anal&ysis"},
        {32829, "Save Du&mp"},         {57602, "&Close"},
        {shell::ID_APP_EXIT, "E&xit"}, {32791, "Start Direct Decoding"},
        {57664, "&About Tarnwick"},    {57666, "&Help Topics"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(commands.at(id).toStdString(), text) << id;

    // Exit asks first; No keeps the program.
    presenter_.clear();
    presenter_.queueAnswer(win::IDNO);
    ASSERT_TRUE(Route(shell::ID_APP_EXIT));
    ASSERT_FALSE(presenter_.shown().empty());
    EXPECT_EQ(presenter_.shown().back().text, "Are you sure you want to exit now?");
    EXPECT_TRUE(frame->isVisible());

    // Close asks to save a changed window as the close box does: Cancel keeps it.
    EXPECT_TRUE(Enabled(ui::ID_FILE_CLOSE));
    DocOf(decoder).SetModifiedFlag(true);
    presenter_.clear();
    presenter_.queueAnswer(win::IDCANCEL);
    ASSERT_TRUE(Route(ui::ID_FILE_CLOSE));
    Settle(10);
    ASSERT_EQ(presenter_.shown().size(), 1u);
    EXPECT_EQ(app.m_DecoderFrames.size(), 1u);
    presenter_.queueAnswer(win::IDNO);
    ASSERT_TRUE(Route(ui::ID_FILE_CLOSE));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle(10);
    EXPECT_TRUE(app.m_DecoderFrames.empty());
}

TEST_F(WindowCommands, ArrangeIconsLinesUpTheMinimisedWindowsAtTheBottomOnly) {
    ASSERT_TRUE(Route(shell::ID_EVENT_LOG));
    ASSERT_TRUE(Route(shell::ID_STATION_INFORMATION));
    decoderui::CChildFrame* decoder = NewDecoder();
    Settle(10);
    decoder->setGeometry(40, 30, 500, 400);
    const QRect normal = decoder->geometry();
    for (QMdiSubWindow* minimised : {static_cast<QMdiSubWindow*>(app.m_pEventFrame.data()),
                                     static_cast<QMdiSubWindow*>(app.m_pStationFrame.data())}) {
        minimised->showMinimized();
        minimised->move(300, 100);
    }
    frame->MdiArea()->setActiveSubWindow(decoder);
    Settle(10);
    ASSERT_TRUE(Route(shell::ID_WINDOW_ARRANGE));
    Settle(10);
    EXPECT_EQ(decoder->geometry(), normal);
    const int bottom = frame->MdiArea()->viewport()->height();
    const QRect first = app.m_pEventFrame->geometry();
    const QRect second = app.m_pStationFrame->geometry();
    EXPECT_EQ(first.left(), 0);
    EXPECT_EQ(first.bottom() + 1, bottom);
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_EQ(second.bottom() + 1, bottom);
}

TEST_F(WindowCommands, PromptsAreThereFromTheStart) {
    EXPECT_EQ(frame->ActionOf(shell::ID_NETWORK_INFORMATION)->statusTip(),
              "Show network information");
    MenuCommands();
}

TEST_F(WindowCommands, ExportsShowTheWaitCursorWhileTheyWrite) {
    CursorAtMessage cursors;
    // A folder where the file should go: the write ends with a message, under the cursor it had.
    const auto target = [&](const char* name) {
        const std::filesystem::path path = dir_.path() / name;
        std::filesystem::create_directories(path);
        cursors.queueFile(path.string());
    };
    ASSERT_TRUE(Route(shell::ID_NETWORK_INFORMATION));
    Settle(10);
    target("network.prn");
    ASSERT_TRUE(Route(kExport));
    ASSERT_TRUE(Route(shell::ID_STATION_INFORMATION));
    Settle(10);
    target("stations.prn");
    ASSERT_TRUE(Route(kExport));
    core::CTrafficHistory day;
    monitorsui::CHistoryReportDlg report(day);
    target("history.prn");
    report.OnExport();

    ASSERT_EQ(cursors.shapes.size(), 3u);
    for (Qt::CursorShape shape : cursors.shapes)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowCommands, AFailedOpenInThisWindowLeavesAnEmptyUntitledWindow) {
    const std::filesystem::path junk = dir_.path() / "junk.tnw";
    std::filesystem::create_directories(dir_.path());
    { std::ofstream(junk) << "not a capture file"; }
    decoderui::CChildFrame* decoder = NewDecoder();
    ASSERT_TRUE(Route(kStartDirectDecoding));
    Arrive(2);
    ASSERT_TRUE(SettleUntil([&] { return Rows(decoder) == 2; }));
    ASSERT_TRUE(Route(kStopDirectDecoding));
    DocOf(decoder).SetTitle("day.tnw");
    EXPECT_EQ(frame->windowTitle(), "Tarnwick - day.tnw");

    DocOf(decoder).SetModifiedFlag(false);
    presenter_.clear();
    presenter_.queueFile(junk.string());
    ASSERT_TRUE(Route(kOpenInThisWindow));
    EXPECT_FALSE(presenter_.shown().empty());
    EXPECT_EQ(DocOf(decoder).Data().PacketCount(), 0u);
    EXPECT_EQ(DocOf(decoder).GetTitle(), "untitled");
    Settle(10);
    EXPECT_EQ(Rows(decoder), 0);
    EXPECT_EQ(frame->windowTitle(), "Tarnwick - untitled");
}

}  // namespace
