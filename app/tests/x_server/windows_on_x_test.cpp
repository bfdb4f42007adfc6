#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <utility>
#include <vector>

#include "core/decoder/frame_placement.h"
#include "monitors/monitor_frames.h"
#include "shell/mdi_tabs.h"
#include "shell/shell_ids.h"
#include "x_window_support.h"

namespace {

using x_testing::ProgramOnX;
using x_testing::SaveScreen;
using x_testing::Settle;

// The windows that a person opens beside a maximised decoder window, by their command ids; a
// placed window gives its rule, a panel (none) is fitted and centred.
using Rule = monitors::FramePlace (*)(int width, int height);
struct PanelCase {
    win::UINT command;
    const char* name;
    Rule rule;
};
const PanelCase kPanels[] = {
    {shell::ID_CAPTURE_PANEL, "capture", nullptr},
    {shell::ID_NETWORK_INFORMATION, "network", nullptr},
    {shell::ID_TRAFFIC_INFORMATION, "traffic", nullptr},
    {shell::ID_TRAFFIC_HISTORY, "history", nullptr},
    {shell::ID_STATION_INFORMATION, "station", monitors::StationFramePlacement},
    {shell::ID_EVENT_LOG, "event_log", monitors::EventFramePlacement},
    {shell::ID_TRANSMISSION_PANEL, "transmission", nullptr},
};

QRect RectOf(monitors::FramePlace p) {
    return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

QRect DecoderRect(QSize client) {
    const core::FrameRect r = core::DecoderFramePlacement(client.width(), client.height());
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The program on a real X server under a window manager: the main window maximised by the
// manager, a capture file from the command line in a decoder window.
class WindowsOnX : public ProgramOnX {
  protected:
    void SetUpOnX() override {
        ASSERT_NO_FATAL_FAILURE(StartOnCaptureFile());
        Steady();
        TakeDecoder();
    }

    bool InsideClient(const QWidget* child) const {
        return QRect(QPoint(0, 0), Client()).contains(child->geometry());
    }
    // The frame draws its own title bar above its contents; a maximised one shows none.
    static bool HasTitleBar(const QMdiSubWindow* child) {
        const int titleBar = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
        return !child->isMaximized() && child->widget() &&
               child->widget()->mapTo(child, QPoint(0, 0)).y() >= titleBar - 2;
    }
    // The whole screen as the X server shows it, frame of the window manager included.
    static void Shot(const QString& name) {
        Settle(100);
        EXPECT_FALSE(SaveScreen(name).isNull());
    }
    void DoubleClickTabOf(QMdiSubWindow* child) {
        shell::CMdiTabCtrl* tabs = frame_->TabHost() ? frame_->TabHost()->Tabs() : nullptr;
        ASSERT_NE(tabs, nullptr);
        const int tab = tabs->TabOf(child);
        ASSERT_GE(tab, 0);
        tabs->setCurrentIndex(tab);
        const QPoint at = tabs->tabRect(tab).center();
        QMouseEvent event(QEvent::MouseButtonDblClick, at, tabs->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
        Settle(100);
    }
    void OpenEveryPanel() {
        for (const PanelCase& panel : kPanels) {
            ASSERT_TRUE(frame_->Router().Route(panel.command)) << panel.name;
            Settle(100);
        }
        Steady();
    }
};

TEST_F(WindowsOnX, PanelsBesideAMaximisedDecoderOpenNormalWithTheirTitleBarsAtTheirPlaces) {
    ASSERT_TRUE(decoder_);
    // The decoder window opened before the main window had its size: it is placed in the client
    // as the manager made it.
    EXPECT_EQ(decoder_->geometry(), DecoderRect(Client()));
    Shot("decoder_placed");
    decoder_->showMaximized();
    Settle(200);
    ASSERT_TRUE(decoder_->isMaximized());

    for (const PanelCase& panel : kPanels) {
        SCOPED_TRACE(panel.name);
        ASSERT_TRUE(frame_->Router().Route(panel.command));
        Settle(200);
        auto* child = qobject_cast<QMdiSubWindow*>(frame_->MdiArea()->activeSubWindow());
        ASSERT_NE(child, nullptr);
        ASSERT_NE(child, decoder_.data());
        EXPECT_FALSE(child->isMaximized());
        EXPECT_TRUE(HasTitleBar(child));
        EXPECT_TRUE(InsideClient(child)) << child->geometry().x() << "," << child->geometry().y();
        if (panel.rule) {
            EXPECT_EQ(child->geometry(), RectOf(panel.rule(Client().width(), Client().height())));
        } else {
            EXPECT_EQ(child->minimumSize(), child->maximumSize());
            EXPECT_EQ(child->pos(), QPoint((Client().width() - child->width()) / 2,
                                           (Client().height() - child->height()) / 2));
        }
        // The maximised window behind stays as it was.
        EXPECT_TRUE(decoder_->isMaximized());
        Shot(QString("panel_") + panel.name);
        // The tab's double-click does not maximise a panel; a sizable window it does.
        DoubleClickTabOf(child);
        EXPECT_EQ(child->isMaximized(), panel.rule != nullptr);
        if (panel.rule) {
            child->showNormal();
            Settle(100);
        }
        EXPECT_TRUE(HasTitleBar(child));
    }

    decoder_->showNormal();
    Settle(300);
    EXPECT_FALSE(decoder_->isMaximized());
    EXPECT_TRUE(HasTitleBar(decoder_));
    EXPECT_EQ(decoder_->geometry(), DecoderRect(Client()));
    Shot("decoder_restored");
}

TEST_F(WindowsOnX, TileAndCascadeKeepEveryWindowInsideTheClientAndTheMainWindowItsSize) {
    OpenEveryPanel();
    const QRect main = frame_->geometry();
    const std::pair<win::UINT, const char*> arrangements[] = {
        {shell::ID_WINDOW_TILE_HORZ, "tiled"}, {shell::ID_WINDOW_CASCADE, "cascaded"}};
    for (const auto& [command, name] : arrangements) {
        SCOPED_TRACE(name);
        std::vector<std::pair<QMdiSubWindow*, QSize>> fixed;
        for (QMdiSubWindow* child : frame_->MdiArea()->subWindowList())
            if (child->minimumSize() == child->maximumSize())
                fixed.emplace_back(child, child->size());
        ASSERT_TRUE(frame_->Router().Route(command));
        Settle(300);
        EXPECT_EQ(frame_->geometry(), main);
        EXPECT_TRUE(frame_->isMaximized());
        const QList<QMdiSubWindow*> children = frame_->MdiArea()->subWindowList();
        EXPECT_EQ(children.size(), 8);
        for (QMdiSubWindow* child : children) {
            EXPECT_TRUE(InsideClient(child)) << child->windowTitle().toStdString();
            EXPECT_TRUE(HasTitleBar(child)) << child->windowTitle().toStdString();
        }
        for (const auto& [child, size] : fixed)
            EXPECT_EQ(child->size(), size) << child->windowTitle().toStdString();
        Shot(name);
    }
}

TEST_F(WindowsOnX, MoreWindowsThanFitOneRowOfTabsShowEveryTabInTwoRows) {
    OpenEveryPanel();
    shell::CMdiTabCtrl* tabs = frame_->TabHost() ? frame_->TabHost()->Tabs() : nullptr;
    ASSERT_NE(tabs, nullptr);
    // More decoder windows on the same file, until the tabs take a second row.
    for (int opened = 0; tabs->rowCount() < 2 && opened < 30; ++opened) {
        ASSERT_TRUE(app_.OpenDocumentFile(QString::fromStdString(file_)));
        Settle(100);
    }
    Steady();
    ASSERT_EQ(tabs->rowCount(), 2);
    ASSERT_EQ(tabs->count(), static_cast<int>(frame_->MdiArea()->subWindowList().size()));
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_TRUE(frame_->rect().contains(QRect(tabs->mapTo(frame_, QPoint(0, 0)), tabs->size())));
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    Shot("two_tab_rows");
}

}  // namespace
