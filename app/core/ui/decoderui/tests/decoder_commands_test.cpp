#include "decoder_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>

#include "core/decoder/decoder_commands.h"
#include "core/engine/capture_engine.h"
#include "decoderui/decoder_dialogs.h"
#include "decoderui/view_hints.h"
#include "protodec/classifier.h"
#include "shell/shell_ids.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace decoder_testing;

class DecoderCommands : public DecoderWindowTest {
  protected:
    decoderui::CChildFrame* Open(const std::vector<Bytes>& frames) {
        EXPECT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture(frames))));
        return LastFrame();
    }
    bool Route(win::UINT id) { return app.m_pMainFrame->Router().Route(id); }
};

TEST_F(DecoderCommands, CharacterCodeIsOneSettingAndTheCheckedOneChangesNothing) {
    decoderui::CChildFrame* frame = Open({UdpFrame()});
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    core::DecoderDocument& data = DocOf(frame)->Data();
    ASSERT_EQ(app.m_nCharCode, 0);
    Settle();
    const int hexDirty = data.HexDirty();
    ASSERT_TRUE(Route(core::ID_CHARCODE_ASCII));
    EXPECT_EQ(data.TreeDirty(), 0);
    EXPECT_EQ(data.HexDirty(), hexDirty);
    ASSERT_TRUE(Route(core::ID_CHARCODE_EBCDIC));
    EXPECT_EQ(app.m_nCharCode, 5);
    EXPECT_TRUE(app.m_pMainFrame->Router().Query(core::ID_CHARCODE_EBCDIC).checked());
    EXPECT_FALSE(app.m_pMainFrame->Router().Query(core::ID_CHARCODE_ASCII).checked());
}

TEST_F(DecoderCommands, MakeIndexThenLoadPosition) {
    decoderui::CChildFrame* frame = Open({UdpFrame(), ArpFrame(), UdpFrame()});
    core::DecoderDocument& data = DocOf(frame)->Data();
    {
        decoderui::CMakeIndexDlg dialog(data);
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_EQ(dialog.Messages()->item(0)->text(), "File day.tnx is Created.");
        EXPECT_EQ(dialog.Counter()->text(), "3");
        EXPECT_EQ(data.m_nIndexCount, 3u);
        dialog.show();
        dialog.grab().save(ScreenshotPath("make_index_dialog.png"));
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "day.tnx"));

    decoderui::CLoadPositionDlg position(12345);
    EXPECT_EQ(position.Total()->text(), "12,345");
    EXPECT_EQ(position.Position()->maxLength(), 10);
    for (const char* refused : {"", "0", "12346", "4294967297"}) {
        position.Position()->setText(refused);
        position.accept();
        EXPECT_FALSE(position.Chosen()) << refused;
    }
    position.Position()->setText("12345");
    position.show();
    position.grab().save(ScreenshotPath("load_position_dialog.png"));
    position.accept();
    EXPECT_EQ(position.Chosen(), 12345u);
}

// A window without a file offers no Load Specified, in its File menu or on its toolbar, and the
// command asks nothing there; a window with a file offers it.
TEST_F(DecoderCommands, LoadSpecifiedIsOfferedOnlyWithAFile) {
    auto offered = [this](decoderui::CChildFrame* window) {
        app.m_pMainFrame->MdiArea()->setActiveSubWindow(window);
        SettleIdle();
        QAction* tool = nullptr;
        for (QAction* action : window->ToolBar()->actions())
            tool = ui::CommandIdOf(action) == core::ID_LOAD_SPECIFIED ? action : tool;
        QMenu* file = app.m_pMainFrame->menuBar()->actions().front()->menu();
        emit file->aboutToShow();
        QAction* item = nullptr;
        for (QAction* action : file->actions())
            item = ui::CommandIdOf(action) == core::ID_LOAD_SPECIFIED ? action : item;
        EXPECT_TRUE(tool && item);
        const bool enabled = tool && item && tool->isEnabled();
        EXPECT_EQ(item && item->isEnabled(), enabled);
        return enabled;
    };
    win_testing::ScriptedPresenter presenter;
    ASSERT_TRUE(Route(shell::ID_DECODER));
    decoderui::CChildFrame* empty = LastFrame();
    EXPECT_FALSE(offered(empty));
    presenter.queueAnswer(win::IDYES);
    Route(core::ID_LOAD_SPECIFIED);
    EXPECT_TRUE(presenter.shown().empty());

    decoderui::CChildFrame* withFile = Open({UdpFrame(), ArpFrame()});
    EXPECT_TRUE(offered(withFile));
    app.m_pMainFrame->menuBar()->actions().front()->menu()->grab().save(
        ScreenshotPath("decoder_file_menu.png"));
    EXPECT_FALSE(offered(empty));
}

TEST_F(DecoderCommands, StopOnAnEarlyFailureEndsWithTheCancelResult) {
    core::DecoderDocument data(app.m_Engine.CopySettings());
    data.m_szCapturePath = (dir.path() / "missing.tnw").string();
    data.m_szIndexPath = (dir.path() / "missing.tnx").string();
    decoderui::CMakeIndexDlg dialog(data);
    QTimer::singleShot(100, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), decoderui::CMakeIndexDlg::kCancelResult);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.tnx"));
}

TEST_F(DecoderCommands, DirectDecodingFillsRowsOneStepAtATimeAndStops) {
    decoderui::CChildFrame* frame = Open({UdpFrame()});
    decoderui::CQuendleView* list = frame->ListView();
    list->OnStartDirectDecoding();
    ASSERT_TRUE(list->IsDirectDecodingView());
    EXPECT_EQ(list->Table()->model()->rowCount(), 0);
    EXPECT_EQ(DocOf(frame)->GetTitle(), "untitled");
    // A second start while one runs does nothing.
    list->OnStartDirectDecoding();
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        for (const Bytes& frameBytes : {UdpFrame(), ArpFrame()}) {
            PacketCheckInfo info{};
            CheckPacket(frameBytes.data(), static_cast<int>(frameBytes.size()), &info);
            app.m_Engine.CaptureListForTest().push_back(
                core::NewPacketEntry(info, {0x60000000, 0}, frameBytes.data(),
                                     static_cast<uint32_t>(frameBytes.size())));
        }
    }
    SettleUntil([&] { return list->Table()->model()->rowCount() == 2; });
    EXPECT_EQ(list->Table()->model()->rowCount(), 2);
    EXPECT_EQ(list->Table()->currentIndex().row(), 0);
    EXPECT_GT(frame->TreeView()->Tree()->topLevelItemCount(), 0);
    QLabel* capturePane = frame->findChild<QLabel*>("Pane59146");
    ASSERT_NE(capturePane, nullptr);
    SettleUntil([&] { return capturePane->text() == "Capture on"; });
    EXPECT_EQ(capturePane->text(), "Capture on");
    // Closing the window, once its rows may go, stops the run first.
    win_testing::ScriptedPresenter presenter;
    presenter.queueAnswer(win::IDNO);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.m_Engine.DirectDecodeView(), nullptr);
    EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_IDLE);
}

}  // namespace

namespace {

using namespace decoder_testing;

class DecoderFiles : public DecoderWindowTest {
  protected:
    win_testing::ScriptedPresenter presenter;
};

TEST_F(DecoderFiles, FileOpenOfAFileOfNoKnownTypeSaysWhyItCannotBeShown) {
    Bytes packetFile = {0xCB, 0xCA, 0x00, 0x00};
    packetFile.resize(1710, 0x5A);
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"pk1.pkt", packetFile, "Unsupported file type."},
        {"garbage.bin", Bytes(300, 0xE7), "Unsupported file type."},
        {"empty", Bytes{}, "No packet exists."},
        {"future.dat", core_testing::Magic(9), "Cannot load this file type."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        core_testing::WriteFile(dir.path() / c.name, c.bytes);
        presenter.queueFile((dir.path() / c.name).string());
        ASSERT_TRUE(app.m_pMainFrame->Router().Route(ui::ID_FILE_OPEN));
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, c.message);
        EXPECT_TRUE(app.m_DecoderFrames.empty());
        EXPECT_TRUE(app.m_pMainFrame->MdiArea()->subWindowList().isEmpty());
    }
    // A foreign name with a capture inside opens like any capture.
    const auto renamed = dir.path() / "day.cap";
    std::filesystem::rename(WriteCapture({UdpFrame(), ArpFrame()}), renamed);
    presenter.clear();
    presenter.queueFile(renamed.string());
    ASSERT_TRUE(app.m_pMainFrame->Router().Route(ui::ID_FILE_OPEN));
    EXPECT_TRUE(presenter.shown().empty());
    ASSERT_EQ(app.m_DecoderFrames.size(), 1u);
    EXPECT_EQ(LastFrame()->ListView()->Table()->model()->rowCount(), 2);
}

TEST_F(DecoderFiles, SavePacketFileAndOpenInThisWindowAndPrintContents) {
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame()}))));
    decoderui::CChildFrame* frame = LastFrame();
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    const ui::CommandRouter& router = app.m_pMainFrame->Router();
    const auto packet = dir.path() / "one.pkt";
    presenter.queueFile(packet.string());
    ASSERT_TRUE(router.Route(core::ID_SAVE_PACKET_FILE));
    EXPECT_EQ(std::filesystem::file_size(packet), 1710u);

    const std::string other = WriteCapture({ArpFrame(), ArpFrame()}, "other.tnw");
    presenter.queueFile(other);
    ASSERT_TRUE(router.Route(core::ID_OPEN_IN_THIS_WINDOW));
    EXPECT_EQ(frame->ListView()->Table()->model()->rowCount(), 2);
    EXPECT_EQ(DocOf(frame)->GetTitle(), "other.tnw");
    EXPECT_EQ(app.m_DecoderFrames.size(), 1u);

    ASSERT_TRUE(router.Route(32826));
    EXPECT_EQ(app.m_nPrintContents, 1);
    EXPECT_TRUE(router.Query(32826).checked());
    EXPECT_FALSE(router.Query(32827).checked());
}

}  // namespace
