#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chartsui/pie_chart.h"
#include "drivers/testing.h"
#include "monitors/network_pages.h"
#include "monitorsui/network_pages_ui.h"
#include "monitorsui/network_window.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "ui/window_handle.h"
#include "ui/window_timers.h"
#include "ui_testing/fit_check.h"
#include "win/ui.h"

namespace {

constexpr win::UINT kExport = 32787;

// A 60-byte UDP frame between two documentation addresses.
std::vector<uint8_t> UdpFrame() {
    std::vector<uint8_t> frame(60, 0);
    const uint8_t header[] = {2,  0, 0, 0, 0, 2,  2,  0, 0, 0,   0, 1, 0x08, 0x00, 0x45, 0, 0,
                              46, 0, 0, 0, 0, 64, 17, 0, 0, 192, 0, 2, 1,    192,  0,    2, 2};
    std::copy(std::begin(header), std::end(header), frame.begin());
    return frame;
}

// Answers every save dialog with one path.
class SavePresenter : public win::Presenter {
  public:
    explicit SavePresenter(std::string path) : path_(std::move(path)) {}
    int messageBox(win::HWND, const std::string&, const std::string&, win::UINT) override {
        return win::IDOK;
    }
    bool chooseFile(win::FileDialogRequest& request) override {
        asked = request;
        request.fileName = path_;
        return true;
    }
    void pumpEvents(int) override {}
    win::FileDialogRequest asked;

  private:
    std::string path_;
};

class NetworkWindow : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        monitorsui::RegisterNetworkWindow(app);
        RunningShell::SetUp();
        frame->showNormal();
        frame->setGeometry(0, 0, 1400, 900);
        Settle();
    }
    monitorsui::CNetworkView* Open() {
        frame->Router().Route(shell::ID_NETWORK_INFORMATION);
        Settle();
        return app.m_pNetworkFrame
                   ? dynamic_cast<monitorsui::CNetworkView*>(app.m_pNetworkFrame->GetActiveView())
                   : nullptr;
    }
};

TEST_F(NetworkWindow, OpensOnceWithEightTabsInAFixedFrame) {
    monitorsui::CNetworkView* view = Open();
    ASSERT_NE(view, nullptr);
    Open();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app.m_pNetworkFrame->GetActiveDocument()->GetTitle(), "Network Information");
    EXPECT_TRUE(frame->Router().Query(kExport).enabled());
    const QList<QAction*> menus = frame->menuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    QStringList fileItems;
    for (QAction* item : menus.front()->menu()->actions())
        fileItems << item->text();
    EXPECT_EQ(fileItems,
              QStringList({"&Open...\tCtrl+O", "", "&Export", "", "Recent File", "", "E&xit"}));

    auto* tabs = view->sheet()->tabBar();
    ASSERT_EQ(tabs->count(), 8);
    EXPECT_EQ(tabs->tabText(0), "Network Status");
    EXPECT_EQ(tabs->tabText(7), "Application Packet Distribution");
    EXPECT_FALSE(view->sheet()->okButton()->isVisible());
    EXPECT_FALSE(view->sheet()->cancelButton()->isVisible());
    EXPECT_TRUE(view->page(0)->IsCreated());
    EXPECT_FALSE(view->page(1)->IsCreated());

    ui::CChildFrame* child = app.m_pNetworkFrame;
    EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(child->minimumSize(), child->maximumSize());

    EXPECT_TRUE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    app.m_Engine.SetDirectDecodeView(ui::HandleOf(child));
    app.m_Engine.SetCaptureState(core::CAPTURE_RUNNING);
    EXPECT_FALSE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    app.m_Engine.SetCaptureState(core::CAPTURE_IDLE);
    EXPECT_TRUE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    app.m_Engine.SetDirectDecodeView(nullptr);

    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.m_pNetworkFrame);
}

TEST_F(NetworkWindow, PagesShowInjectedTrafficAfterTheirTimer) {
    monitorsui::CNetworkView* view = Open();
    ASSERT_NE(view, nullptr);
    auto* tabs = view->sheet()->tabBar();
    tabs->setCurrentIndex(5);
    auto* ipPage = dynamic_cast<monitorsui::CNetDistributionPage*>(view->page(5));
    ASSERT_NE(ipPage, nullptr);
    ASSERT_TRUE(ipPage->IsCreated());
    EXPECT_TRUE(ui::HasTimer(ipPage, 1032));
    QTreeWidgetItem* udp = ipPage->detailList()->topLevelItem(1);
    EXPECT_EQ(udp->text(0), "UDP");
    EXPECT_EQ(udp->text(1), "0");
    EXPECT_EQ(ipPage->summaryList()->topLevelItem(0)->text(2), "----");

    for (size_t adapter = 0; adapter < drivers::testing::AdapterCount(); ++adapter)
        drivers::testing::InjectFrame(adapter, UdpFrame());
    ASSERT_TRUE(SettleUntil([&] { return udp->text(1) != "0"; }));
    EXPECT_EQ(udp->text(2), "100.00%");
    EXPECT_EQ(ipPage->detailList()->topLevelItem(0)->text(2), "0.00%");
    EXPECT_EQ(ipPage->pie()->Slices().size(), 6u);

    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        Settle(30);
        const std::string name = "network_information_" + std::to_string(tab + 1) + ".png";
        EXPECT_TRUE(frame->grab().save(ScreenshotPath(name.c_str())));
        EXPECT_EQ(ui_testing::CutTexts(*view), QStringList()) << name;
    }
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_TRUE(view->page(tab)->IsCreated()) << tab;
}

// The application list's columns keep their widths; when they are wider than the list, its
// scroll bar reaches the last one.
TEST_F(NetworkWindow, AReportListScrollsToColumnsPastItsWidth) {
    monitorsui::CNetworkView* view = Open();
    ASSERT_NE(view, nullptr);
    view->sheet()->tabBar()->setCurrentIndex(7);
    Settle(30);
    auto* page = dynamic_cast<monitorsui::CNetDistributionPage*>(view->page(7));
    ASSERT_NE(page, nullptr);
    for (QTreeWidget* list : {page->summaryList(), page->detailList()}) {
        const std::array<int, 3> widths =
            monitors::DistributionColumnWidths(list->width() - 2 * list->frameWidth());
        int total = 0;
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(list->columnWidth(column), widths[column]) << column;
            total += widths[column];
        }
        QScrollBar* bar = list->horizontalScrollBar();
        const int shown = list->viewport()->width();
        EXPECT_EQ(bar->isVisible(), total > shown);
        EXPECT_LE(total - bar->maximum(), shown);
    }
    EXPECT_GT(page->detailList()->horizontalScrollBar()->maximum(), 0)
        << "the application rows overflow the list's height, so its columns overflow its width";
}

TEST_F(NetworkWindow, ExportWritesTheChosenFile) {
    ASSERT_NE(Open(), nullptr);
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      ("network_" + std::to_string(::getpid()) + ".csv");
    SavePresenter presenter(path.string());
    win::Presenter* before = win::SetPresenter(&presenter);
    EXPECT_TRUE(frame->Router().Route(kExport));
    win::SetPresenter(before);
    EXPECT_FALSE(presenter.asked.open);
    EXPECT_EQ(presenter.asked.defaultExtension, "PRN");
    EXPECT_EQ(presenter.asked.kind, win::FileKind::Exports);

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file);
    std::string line;
    int lines = 0;
    std::string last;
    while (std::getline(file, line)) {
        ++lines;
        last = line;
    }
    EXPECT_EQ(lines, 89);
    EXPECT_EQ(last.rfind("Other,", 0), 0u) << last;
    std::filesystem::remove(path);
}

}  // namespace
