#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QStyle>
#include <ostream>
#include <string>
#include <vector>

#include "shell/shell_ids.h"
#include "x_window_support.h"

namespace {

using x_testing::ProgramOnX;
using x_testing::SaveScreen;
using x_testing::ScreenName;
using x_testing::Settle;

// The windows a person has open: more decoder windows besides the first, then the panels, the
// last of which is the active one.
struct Session {
    const char* name;
    int moreDecoders;
    std::vector<win::UINT> panels;
    bool sideBySideOnLarge;  // the large screen has room for them all without overlap
};
void PrintTo(const Session& session, std::ostream* out) {
    *out << session.name;
}

const std::vector<win::UINT> kFivePanels = {shell::ID_CAPTURE_PANEL, shell::ID_NETWORK_INFORMATION,
                                            shell::ID_TRAFFIC_INFORMATION,
                                            shell::ID_STATION_INFORMATION, shell::ID_EVENT_LOG};
const std::vector<win::UINT> kEveryPanel = {
    shell::ID_CAPTURE_PANEL,   shell::ID_NETWORK_INFORMATION, shell::ID_TRAFFIC_INFORMATION,
    shell::ID_TRAFFIC_HISTORY, shell::ID_STATION_INFORMATION, shell::ID_TRANSMISSION_PANEL,
    shell::ID_EVENT_LOG,
};

class TileOnX : public ProgramOnX, public ::testing::WithParamInterface<Session> {
  protected:
    void SetUpOnX() override {
        ASSERT_NO_FATAL_FAILURE(StartOnCaptureFile());
        Steady();
    }

    QList<QMdiSubWindow*> Stack() const {
        return frame_->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    }
    void Open(const Session& session) {
        for (int i = 0; i < session.moreDecoders; ++i) {
            ASSERT_TRUE(app_.OpenDocumentFile(QString::fromStdString(file_)));
            Settle(50);
        }
        for (win::UINT command : session.panels) {
            ASSERT_TRUE(frame_->Router().Route(command)) << command;
            Settle(100);
        }
        Steady();
    }
    static void Shot(const std::string& name) {
        Settle(100);
        SaveScreen(QString::fromStdString(name) + "_" + ScreenName());
    }

    // How much of the middle line of each window's title bar no window above it hides: the title
    // bar is where a person takes hold of a window.
    std::vector<int> VisibleTitleBars() const {
        const QList<QMdiSubWindow*> stack = Stack();
        std::vector<int> shown;
        for (qsizetype i = 0; i < stack.size(); ++i) {
            QMdiSubWindow* child = stack[i];
            const int bar = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
            QRegion visible(QRect(child->x(), child->y() + bar / 2, child->width(), 1));
            for (qsizetype j = i + 1; j < stack.size(); ++j)
                visible -= QRegion(stack[j]->geometry());
            int pixels = 0;
            for (const QRect& part : visible)
                pixels += part.width();
            shown.push_back(pixels);
        }
        return shown;
    }
};

TEST_P(TileOnX, TileShowsEveryWindowWithTheActiveOnTopAndCascadeKeepsIt) {
    const Session& session = GetParam();
    Open(session);
    QMdiArea* area = frame_->MdiArea();
    QMdiSubWindow* active = area->activeSubWindow();
    ASSERT_NE(active, nullptr);
    std::vector<std::pair<QMdiSubWindow*, QSize>> fixed;
    for (QMdiSubWindow* child : area->subWindowList())
        if (child->minimumSize() == child->maximumSize())
            fixed.emplace_back(child, child->size());

    ASSERT_TRUE(frame_->Router().Route(shell::ID_WINDOW_TILE_HORZ));
    Settle(300);
    const QList<QMdiSubWindow*> stack = Stack();
    ASSERT_EQ(stack.size(),
              1 + session.moreDecoders + static_cast<qsizetype>(session.panels.size()));
    EXPECT_EQ(area->activeSubWindow(), active);
    EXPECT_EQ(stack.back(), active);
    for (const auto& [child, size] : fixed)
        EXPECT_EQ(child->size(), size) << child->windowTitle().toStdString();
    const QRect client(QPoint(0, 0), Client());
    const std::vector<int> titleBars = VisibleTitleBars();
    int overlaps = 0;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const std::string title = stack[i]->windowTitle().toStdString();
        const QRect box = stack[i]->geometry();
        // A panel taller than the client starts at its top.
        EXPECT_TRUE(client.contains(box) ||
                    (box.topLeft() == QPoint(box.x(), 0) && box.height() > client.height() &&
                     client.contains(box.adjusted(0, 0, 0, client.height() - box.height()))))
            << title;
        EXPECT_GE(titleBars[i], 48) << title;
        for (qsizetype j = i + 1; j < stack.size(); ++j)
            overlaps += box.intersects(stack[j]->geometry());
    }
    EXPECT_TRUE(client.height() < 1000 || !session.sideBySideOnLarge || overlaps == 0) << overlaps;
    Shot(std::string("tile_") + session.name);

    ASSERT_TRUE(frame_->Router().Route(shell::ID_WINDOW_CASCADE));
    Settle(300);
    EXPECT_EQ(area->activeSubWindow(), active);
    EXPECT_EQ(Stack().back(), active);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TileOnX,
                         ::testing::Values(Session{"five_panels", 0, kFivePanels, true},
                                           Session{"every_panel", 0, kEveryPanel, false},
                                           Session{"nineteen_windows", 11, kEveryPanel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
