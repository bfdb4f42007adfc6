#include "decoder_fixture.h"

#include <QPointer>
#include <filesystem>
#include <string>
#include <tuple>

#include "core/decoder/decoder_commands.h"
#include "core/engine/capture_engine.h"
#include "decoderui/view_hints.h"
#include "protodec/classifier.h"
#include "shell/shell_ids.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace decoder_testing;

constexpr const char* kSaveQuestion = "Save changes to untitled?";

class UnsavedCapture : public DecoderWindowTest {
  protected:
    bool Route(win::UINT id) { return app.m_pMainFrame->Router().Route(id); }
    // What the capture thread keeps in the memory capture buffer.
    void Keep(const std::vector<Bytes>& frames) {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        for (const Bytes& bytes : frames) {
            PacketCheckInfo info{};
            CheckPacket(bytes.data(), static_cast<int>(bytes.size()), &info);
            app.m_Engine.CaptureListForTest().push_back(core::NewPacketEntry(
                info, {0x60000000, 0}, bytes.data(), static_cast<uint32_t>(bytes.size())));
        }
    }
    // The window a memory capture's Stop opens.
    decoderui::CChildFrame* CapturedWindow(const std::vector<Bytes>& frames) {
        Keep(frames);
        app.m_Engine.SetNewDocMode(core::NEW_DOC_CAPTURE_BUFFER);
        EXPECT_TRUE(Route(ui::ID_FILE_NEW));
        return Activated(LastFrame());
    }
    decoderui::CChildFrame* Activated(decoderui::CChildFrame* window) {
        if (window)
            app.m_pMainFrame->MdiArea()->setActiveSubWindow(window);
        return window;
    }
    int SaveQuestions() const {
        int count = 0;
        for (const auto& box : presenter.shown())
            count += box.text == kSaveQuestion ? 1 : 0;
        return count;
    }
    uint32_t PacketsIn(const std::string& path) {
        core::DecoderDocument copy(app.m_Engine.CopySettings());
        return copy.OnOpenDocument(path) ? copy.PacketCount() : 0;
    }
    static void DeleteClosed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle(10);
    }

    win_testing::ScriptedPresenter presenter;
};

enum class Entry { CloseBox, FileClose, OpenInThisWindow, StartDirectDecoding, Exit };
enum class Answer { Cancel, No, YesSaveAsCancelled, YesSaved };

class UnsavedCaptureQuestion : public UnsavedCapture,
                               public ::testing::WithParamInterface<std::tuple<Entry, Answer>> {
  protected:
    void Run(Entry entry, decoderui::CChildFrame* window) {
        switch (entry) {
            case Entry::CloseBox:
                window->close();
                break;
            case Entry::FileClose:
                Route(ui::ID_FILE_CLOSE);
                break;
            case Entry::OpenInThisWindow:
                Route(core::ID_OPEN_IN_THIS_WINDOW);
                break;
            case Entry::StartDirectDecoding:
                Route(decoderui::ID_START_DIRECT_DECODING);
                break;
            case Entry::Exit:
                Route(shell::ID_APP_EXIT);
                break;
        }
    }
    void Queue(Answer answer, const std::string& saveTo) {
        switch (answer) {
            case Answer::Cancel:
                presenter.queueAnswer(win::IDCANCEL);
                break;
            case Answer::No:
                presenter.queueAnswer(win::IDNO);
                break;
            case Answer::YesSaveAsCancelled:
                presenter.queueAnswer(win::IDYES);
                presenter.queueFile("");
                break;
            case Answer::YesSaved:
                presenter.queueAnswer(win::IDYES);
                presenter.queueFile(saveTo);
                break;
        }
    }
};

TEST_P(UnsavedCaptureQuestion, AsksBeforeTheCapturedFramesGo) {
    const auto [entry, answer] = GetParam();
    QPointer<decoderui::CChildFrame> window = CapturedWindow({UdpFrame(), ArpFrame()});
    ASSERT_NE(window, nullptr);
    decoderui::CQuendleDoc* doc = DocOf(window);
    ASSERT_EQ(doc->Data().PacketCount(), 2u);
    ASSERT_TRUE(doc->IsModified());
    const std::string other = WriteCapture({ArpFrame()}, "other.tnw");
    const std::string saved = (dir.path() / "kept.tnw").string();
    // The Exit question comes first; the open dialog only after the save question let it.
    if (entry == Entry::Exit)
        presenter.queueAnswer(win::IDYES);
    Queue(answer, saved);
    if (entry == Entry::OpenInThisWindow)
        presenter.queueFile(other);

    Run(entry, window);
    DeleteClosed();

    EXPECT_EQ(SaveQuestions(), 1);
    if (answer == Answer::YesSaveAsCancelled || answer == Answer::YesSaved) {
        ASSERT_FALSE(presenter.fileDialogs().empty());
        const win::FileDialogRequest saveAs = presenter.fileDialogs().front();
        EXPECT_FALSE(saveAs.open);
        EXPECT_EQ(saveAs.fileName, "untitled");
        EXPECT_EQ(saveAs.defaultExtension, "tnw");
    }
    EXPECT_EQ(std::filesystem::exists(saved), answer == Answer::YesSaved);
    if (answer == Answer::YesSaved) {
        EXPECT_EQ(PacketsIn(saved), 2u);
    }

    if (answer == Answer::Cancel || answer == Answer::YesSaveAsCancelled) {
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(doc->Data().PacketCount(), 2u);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(app.m_pMainFrame->isVisible());
        EXPECT_EQ(app.m_Engine.DirectDecodeView(), nullptr);
        return;
    }
    switch (entry) {
        case Entry::CloseBox:
        case Entry::FileClose:
            EXPECT_TRUE(window.isNull());
            break;
        case Entry::Exit:
            EXPECT_FALSE(app.m_pMainFrame->isVisible());
            break;
        case Entry::OpenInThisWindow:
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(doc->Data().PacketCount(), 1u);
            EXPECT_EQ(doc->GetTitle(), "other.tnw");
            EXPECT_FALSE(doc->IsModified());
            break;
        case Entry::StartDirectDecoding:
            ASSERT_FALSE(window.isNull());
            EXPECT_TRUE(window->ListView()->IsDirectDecodingView());
            EXPECT_EQ(doc->Data().PacketCount(), 0u);
            EXPECT_FALSE(doc->IsModified());
            window->ListView()->OnStopDirectDecoding();
            break;
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Entry, Answer>>& info) {
    static const char* const entries[] = {"CloseBox", "FileClose", "OpenInThisWindow",
                                          "StartDirectDecoding", "Exit"};
    static const char* const answers[] = {"Cancel", "No", "YesSaveAsCancelled", "YesSaved"};
    return std::string(entries[static_cast<int>(std::get<0>(info.param))]) + "_" +
           answers[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EntryPointsAndAnswers, UnsavedCaptureQuestion,
    ::testing::Combine(::testing::Values(Entry::CloseBox, Entry::FileClose, Entry::OpenInThisWindow,
                                         Entry::StartDirectDecoding, Entry::Exit),
                       ::testing::Values(Answer::Cancel, Answer::No, Answer::YesSaveAsCancelled,
                                         Answer::YesSaved)),
    CaseName);

TEST_F(UnsavedCapture, ExitAsksEachChangedWindowInTurnAndCancelClosesNothing) {
    QPointer<decoderui::CChildFrame> first = CapturedWindow({UdpFrame()});
    QPointer<decoderui::CChildFrame> second = CapturedWindow({ArpFrame(), UdpFrame()});
    // An opened file's window has nothing to lose and is not asked about.
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(WriteCapture({UdpFrame()}))));
    ASSERT_EQ(app.m_DecoderFrames.size(), 3u);

    presenter.queueAnswer(win::IDYES);
    presenter.queueAnswer(win::IDNO);
    presenter.queueAnswer(win::IDCANCEL);
    EXPECT_FALSE(app.m_pMainFrame->close());
    DeleteClosed();
    EXPECT_EQ(SaveQuestions(), 2);
    EXPECT_TRUE(app.m_pMainFrame->isVisible());
    ASSERT_FALSE(first.isNull() || second.isNull());
    EXPECT_EQ(app.m_DecoderFrames.size(), 3u);
    EXPECT_EQ(DocOf(second)->Data().PacketCount(), 2u);

    presenter.clear();
    presenter.queueAnswer(win::IDYES);
    presenter.queueAnswer(win::IDNO);
    presenter.queueAnswer(win::IDNO);
    EXPECT_TRUE(app.m_pMainFrame->close());
    EXPECT_EQ(presenter.shown().size(), 3u);
    EXPECT_EQ(SaveQuestions(), 2);
}

TEST_F(UnsavedCapture, FileAndHdCaptureWindowsCloseWithoutAQuestion) {
    const std::string file = WriteCapture({UdpFrame(), ArpFrame()});
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(file)));
    QPointer<decoderui::CChildFrame> opened = LastFrame();
    app.m_Engine.HdWriter().ArmHdCapture(WriteCapture({ArpFrame()}, "hd.tnw"));
    app.m_Engine.SetNewDocMode(core::NEW_DOC_HD_FILE);
    ASSERT_TRUE(Route(ui::ID_FILE_NEW));
    QPointer<decoderui::CChildFrame> hd = LastFrame();
    ASSERT_NE(hd, opened);
    ASSERT_EQ(DocOf(hd)->Data().PacketCount(), 1u);

    for (decoderui::CChildFrame* window : {opened.data(), hd.data()}) {
        EXPECT_FALSE(DocOf(window)->IsModified());
        window->close();
    }
    DeleteClosed();
    EXPECT_TRUE(opened.isNull() && hd.isNull());
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(UnsavedCapture, DirectDecodingRowsAreAskedForWhileTheRunGoesOnAndAfterItStops) {
    ASSERT_TRUE(Route(shell::ID_DECODER));
    QPointer<decoderui::CChildFrame> window = Activated(LastFrame());
    ASSERT_NE(window, nullptr);
    decoderui::CQuendleView* list = window->ListView();
    ASSERT_TRUE(Route(decoderui::ID_START_DIRECT_DECODING));
    EXPECT_FALSE(DocOf(window)->IsModified());
    Keep({UdpFrame(), ArpFrame()});
    ASSERT_TRUE(SettleUntil([&] { return DocOf(window)->Data().PacketCount() == 2; }));
    EXPECT_TRUE(DocOf(window)->IsModified());

    // Cancel keeps the window and its run.
    presenter.queueAnswer(win::IDCANCEL);
    window->close();
    DeleteClosed();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(list->IsDirectDecodingView());

    // Stopped, the rows still exist nowhere else: a new run asks first.
    list->OnStopDirectDecoding();
    presenter.queueAnswer(win::IDCANCEL);
    Route(decoderui::ID_START_DIRECT_DECODING);
    EXPECT_FALSE(list->IsDirectDecodingView());
    EXPECT_EQ(DocOf(window)->Data().PacketCount(), 2u);
    EXPECT_EQ(SaveQuestions(), 2);

    presenter.queueAnswer(win::IDNO);
    window->close();
    DeleteClosed();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(SaveQuestions(), 3);
}

}  // namespace
