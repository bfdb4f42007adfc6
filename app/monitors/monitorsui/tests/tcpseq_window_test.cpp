#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "monitorsui/ip_select.h"
#include "monitorsui/tcpseq_window.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "tcpseq_fixtures.h"
#include "ui/window_handle.h"
#include "win_testing/temp_dir.h"

namespace {

using monitorsui::CTcpSeqDoc;
using monitorsui::CTcpSeqFrm;
using monitorsui::CTcpSeqPane;
using tcpseq_testing::Segment;
using tcpseq_testing::TcpFrame;

TEST(TcpSeqPlacement, CentredOnAWideClientElseTheWholeArea) {
    struct Case {
        QSize client;
        QRect placed;
    };
    const Case cases[] = {
        {QSize(1023, 700), QRect(0, 0, 1023, 700)},
        {QSize(1280, 1000), QRect((1280 - 912) / 2, 25, 912, 850)},
        {QSize(1024, 768), QRect(56, 19, 912, 652)},  // 57 - 38 to 57 + 652 - 38
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitorsui::TcpSeqFramePlacement(c.client, 8), c.placed) << c.client.width();
}

class TcpSeqWindow : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        monitorsui::RegisterTcpSeqWindow(app);
        app.SetTemplateFactories(129, shell_testing::PlainFactories());
        app.m_nListCharWidth = 8;  // as the first decoder list keeps it
        frame->show();
        ASSERT_TRUE(frame->Router().Route(shell::ID_DECODER));
        decoder = app.m_DecoderFrames.back();
        page.Add(TcpFrame(Segment{1, 2, 1024, 80, 0x02, 100, 0}));
        page.Add(TcpFrame(Segment{2, 1, 80, 1024, 0x12, 900, 555}));  // wrong ack: red
        page.Add(TcpFrame(Segment{1, 2, 1024, 80, 0x18, 101, 901, 10}));
        sheetAnswer.callOnTimeout([] {
            if (auto* sheet =
                    dynamic_cast<monitorsui::CIpSelect*>(QApplication::activeModalWidget()))
                sheet->PressOk();
        });
        sheetAnswer.start(10);
    }
    // The decoder window's command 32778 over the page.
    CTcpSeqFrm* Launch() {
        if (!app.LaunchTcpSequencer(page.packets, "/captures/page.cap", ui::HandleOf(decoder)))
            return nullptr;
        return dynamic_cast<CTcpSeqFrm*>(frame->MdiArea()->activeSubWindow());
    }
    static CTcpSeqPane& Pane(CTcpSeqFrm* tcpSeq) {
        return dynamic_cast<CTcpSeqPane&>(*tcpSeq->GetActiveView());
    }

    static QPoint RowPoint(const monitorsui::CTcpSeqView& ladder, int row) {
        return {10, row * ladder.rowHeight() + ladder.rowHeight() / 2 -
                        ladder.verticalScrollBar()->value()};
    }

    QPointer<ui::CChildFrame> decoder;
    tcpseq_testing::Page page;
    QTimer sheetAnswer;
};

TEST_F(TcpSeqWindow, ALaunchOpensItsLadderAndADoubleClickGoesBackToThePacket) {
    CTcpSeqFrm* tcpSeq = Launch();
    ASSERT_NE(tcpSeq, nullptr);
    EXPECT_EQ(tcpSeq->windowTitle(), "TcpSequencer1");
    EXPECT_EQ(app.m_pTcpSeqHandOver, nullptr);
    auto& document = dynamic_cast<CTcpSeqDoc&>(*tcpSeq->GetActiveDocument());
    ASSERT_EQ(document.GetCount(), 3u);
    EXPECT_EQ(document.GetAt(1)->status, core::TCPSEQ_ACK);
    EXPECT_EQ(document.GetAt(3), nullptr);
    uint8_t ip1[16], ip2[16];
    EXPECT_EQ(document.GetAddresses(ip1, ip2), 4);
    EXPECT_EQ(ip1[3], 1);
    EXPECT_EQ(ip2[3], 2);

    ASSERT_NE(tcpSeq->toolBar(), nullptr);
    EXPECT_EQ(tcpSeq->toolBar()->objectName(), "156");
    ASSERT_EQ(tcpSeq->toolBar()->actions().size(), 1);
    EXPECT_EQ(ui::CommandIdOf(tcpSeq->toolBar()->actions()[0]), monitorsui::ID_TCPSEQ_EXPORT);
    EXPECT_EQ(tcpSeq->toolBar()->actions()[0]->text(), "&Export");
    // The window's File menu holds the same command once the window's menus are in place.
    auto fileMenu = [this]() -> QMenu* {
        const QList<QAction*> menus = frame->menuBar()->actions();
        return menus.isEmpty() ? nullptr : menus.front()->menu();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QMenu* file = fileMenu();
        return file && !file->actions().isEmpty() &&
               ui::CommandIdOf(file->actions().front()) == monitorsui::ID_TCPSEQ_EXPORT;
    }));
    ASSERT_NE(fileMenu(), nullptr);
    EXPECT_EQ(fileMenu()->actions().front()->text(), "&Export");
    EXPECT_EQ(tcpSeq->geometry(),
              monitorsui::TcpSeqFramePlacement(frame->MdiArea()->viewport()->size(), 8));
    Settle(20);
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("tcpseq_window.png")));

    // A double-click on the third segment brings the decoder window back restored.
    decoder->showMinimized();
    monitorsui::CTcpSeqView& ladder = Pane(tcpSeq).ladderView();
    const int row = core::TCPSEQ_HEAD_ROWS + 2;
    ladder.GoToPacketAt(RowPoint(ladder, row));
    ASSERT_TRUE(app.m_PendingPacketSelection);
    EXPECT_EQ(app.m_PendingPacketSelection->frame,
              reinterpret_cast<uintptr_t>(ui::HandleOf(decoder.data())));
    EXPECT_EQ(app.m_PendingPacketSelection->packetIndex, 2u);
    EXPECT_EQ(app.m_PendingPacketSelection->packetCount, 3u);
    EXPECT_EQ(app.m_PendingPacketSelection->pathName, "/captures/page.cap");
    EXPECT_FALSE(decoder->isMinimized());
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), decoder.data());

    // Another launch opens another window; with the decoder window gone a double-click does
    // nothing.
    CTcpSeqFrm* second = Launch();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), "TcpSequencer2");
    decoder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.m_PendingPacketSelection.reset();
    ladder.GoToPacketAt(RowPoint(ladder, row));
    EXPECT_FALSE(app.m_PendingPacketSelection);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);
}

TEST_F(TcpSeqWindow, ExportFromTheToolbarAndNothingOpensWithoutALaunch) {
    CTcpSeqFrm* tcpSeq = Launch();
    ASSERT_NE(tcpSeq, nullptr);
    win_testing::TempDir folder;
    const auto path = folder.path() / "ladder.txt";
    presenter_.queueFile(path.string());
    tcpSeq->toolBar()->actions()[0]->trigger();
    ASSERT_EQ(presenter_.fileDialogs().size(), 1u);
    EXPECT_EQ(presenter_.fileDialogs()[0].fileName, "TcpSequencer1");
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    const auto windows = frame->MdiArea()->subWindowList().size();
    app.OpenTcpSequencer();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows);
    page.owned.clear();
    page.packets.clear();
    EXPECT_EQ(app.LaunchTcpSequencer(page.packets, "", ui::HandleOf(decoder)), 0);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows);
}

}  // namespace
