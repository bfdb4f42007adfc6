#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <filesystem>

#include "core/decoder/decoder_commands.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_views.h"
#include "protodec/classifier.h"
#include "running_program.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"
#include "window_types.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An ARP request from 192.168.0.1 for 192.168.0.2.
Bytes ArpFrame() {
    return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x08, 0x06,
            0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA,
            0xC0, 0xA8, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x00, 0x02};
}

// The windows whose File menu carries the recent files, by the command that brings each to the
// front (0: the main frame with no child window).
constexpr std::pair<const char*, win::UINT> kWindows[] = {
    {"main", 0},
    {"decoder", shell::ID_DECODER},
    {"capture", shell::ID_CAPTURE_PANEL},
    {"network", shell::ID_NETWORK_INFORMATION},
    {"event", shell::ID_EVENT_LOG},
    {"traffic", shell::ID_TRAFFIC_INFORMATION},
    {"history", shell::ID_TRAFFIC_HISTORY},
    {"send", shell::ID_TRANSMISSION_PANEL},
};

class FileMenus : public RunningProgram {
  protected:
    QMenu* FileMenu() { return frame->menuBar()->actions().front()->menu(); }
    // The active window's File menu as it opens: "-" a separator, greyed items marked so.
    QStringList Shown() {
        QMenu* menu = FileMenu();
        emit menu->aboutToShow();
        QStringList items;
        for (QAction* action : menu->actions()) {
            if (action->isVisible())
                items << (action->isSeparator() ? QString("-") : action->text()) +
                             (action->isEnabled() ? "" : " (greyed)");
        }
        return items;
    }
    // The items from the separator in front of the list to Exit.
    QStringList RecentPart() {
        const QStringList items = Shown();
        const qsizetype exit = items.indexOf("E&xit");
        EXPECT_GE(exit, 3) << items.join("|").toStdString();
        if (exit < 3)
            return items;
        qsizetype start = exit - 2;
        while (start > 0 && items[start] != "-")
            --start;
        return items.mid(start, exit - start + 1);
    }
    // The window a memory capture's Stop opens, with the frames kept.
    decoderui::CChildFrame* CapturedWindow(size_t frames) {
        const Bytes arp = ArpFrame();
        {
            std::lock_guard lock(app.m_Engine.GlobalLock());
            for (size_t i = 0; i < frames; ++i) {
                PacketCheckInfo info{};
                CheckPacket(arp.data(), static_cast<int>(arp.size()), &info);
                app.m_Engine.CaptureListForTest().push_back(
                    core::NewPacketEntry(info, {0x60000000, static_cast<uint32_t>(i)}, arp.data(),
                                         static_cast<uint32_t>(arp.size())));
            }
        }
        app.m_Engine.SetNewDocMode(core::NEW_DOC_CAPTURE_BUFFER);
        EXPECT_TRUE(Route(ui::ID_FILE_NEW));
        auto* window = dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
        frame->MdiArea()->setActiveSubWindow(window);
        return window;
    }
    void BringToFront(win::UINT open) {
        if (open == 0) {
            for (QMdiSubWindow* child : frame->MdiArea()->subWindowList())
                child->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            ASSERT_TRUE(Route(open));
        }
        Settle(10);
    }
    std::string PathOf(const char* name) const { return (dir_.path() / name).string(); }

    win_testing::ScriptedPresenter presenter_;
    win_testing::TempDir dir_;
};

// One list behind its separator in every window: greyed while empty, then the files a Save As
// and an open gave, newest first; an entry chosen from any window opens its file.
TEST_F(FileMenus, EveryWindowShowsTheOneRecentFileList) {
    for (const auto& [name, open] : kWindows) {
        SCOPED_TRACE(name);
        BringToFront(open);
        EXPECT_EQ(RecentPart(), (QStringList{"-", "Recent File (greyed)", "-", "E&xit"}));
    }

    std::filesystem::create_directories(dir_.path());
    CapturedWindow(3);
    presenter_.queueFile(PathOf("saved.tnw"));
    ASSERT_TRUE(Route(ui::ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(PathOf("saved.tnw")));
    CapturedWindow(2);
    presenter_.queueFile(PathOf("two.tnw"));
    ASSERT_TRUE(Route(ui::ID_FILE_SAVE_AS));
    presenter_.queueFile(PathOf("saved.tnw"));
    ASSERT_TRUE(Route(ui::ID_FILE_OPEN));
    const QStringList listed = {"-", "&1 saved.tnw", "&2 two.tnw", "-", "E&xit"};
    for (const auto& [name, open] : kWindows) {
        SCOPED_TRACE(name);
        BringToFront(open);
        EXPECT_EQ(RecentPart(), listed);
        if (open == shell::ID_NETWORK_INFORMATION)
            FileMenu()->grab().save(ScreenshotPath("network_file_menu_recent.png"));
    }
    EXPECT_TRUE(presenter_.shown().empty());

    ASSERT_TRUE(Route(shell::ID_NETWORK_INFORMATION));
    Settle(10);
    const size_t windows = app.m_DecoderFrames.size();
    ASSERT_TRUE(Route(ui::ID_FILE_MRU_FILE1 + 1));
    ASSERT_EQ(app.m_DecoderFrames.size(), windows + 1);
    auto* reopened = dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
    EXPECT_EQ(reopened->GetActiveDocument()->GetTitle(), "two.tnw");
    EXPECT_EQ(reopened->ListView()->Table()->model()->rowCount(), 2);
    EXPECT_EQ(app.m_pRecentFileList->Files().front().toStdString(), PathOf("two.tnw"));
}

}  // namespace
