#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "shell/mdi_tabs.h"
#include "shell/panel_frame.h"
#include "shell/placement_keeper.h"
#include "shell_fixture.h"

namespace {

using namespace shell_testing;

// A rule as the placed windows have them: the middle half of the client.
QRect MiddleHalf(QSize client) {
    return QRect(client.width() / 4, client.height() / 4, client.width() / 2, client.height() / 2);
}

ui::CDocTemplate::Factories PlacedFactories() {
    ui::CDocTemplate::Factories factories = PlainFactories();
    factories.frame = [] {
        auto* frame = new ui::CChildFrame;
        shell::KeepPlacement(*frame, MiddleHalf);
        return frame;
    };
    return factories;
}

ui::CDocTemplate::Factories PanelFactories() {
    ui::CDocTemplate::Factories factories = PlainFactories();
    factories.frame = [] { return new shell::CPanelFrame; };
    return factories;
}

class ChildPlacement : public RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        app.SetTemplateFactories(129, PlacedFactories());
        app.SetTemplateFactories(130, PanelFactories());
        frame->showNormal();
        frame->resize(1200, 800);
        Settle();
    }
    QSize Client() const { return frame->MdiArea()->viewport()->size(); }
    QMdiSubWindow* OpenPlaced() {
        EXPECT_EQ(app.OpenPanel("Tarnwick"), 1);
        Settle();
        return frame->MdiArea()->subWindowList(QMdiArea::CreationOrder).back();
    }
    void Resize(int width, int height) {
        frame->resize(width, height);
        Settle();
    }
    void DoubleClickTabOf(QMdiSubWindow* child) {
        shell::CMdiTabCtrl& tabs = *frame->TabHost()->Tabs();
        tabs.Refresh();
        const int tab = tabs.TabOf(child);
        ASSERT_GE(tab, 0);
        tabs.setCurrentIndex(tab);
        const QPoint at = tabs.tabRect(tab).center();
        QMouseEvent event(QEvent::MouseButtonDblClick, at, tabs.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&tabs, &event);
        Settle();
    }
};

TEST_F(ChildPlacement, ARestoredWindowTakesItsRuleInTheClientAsItIsNowUntilMoved) {
    QMdiSubWindow* child = OpenPlaced();
    EXPECT_EQ(child->geometry(), MiddleHalf(Client()));
    Resize(1000, 700);
    EXPECT_EQ(child->geometry(), MiddleHalf(Client()));
    // Maximised while the client changes, then restored: the rule, not the old geometry.
    child->showMaximized();
    Settle();
    Resize(1300, 900);
    child->showNormal();
    Settle();
    EXPECT_EQ(child->geometry(), MiddleHalf(Client()));
    // Moved by the person: the place holds.
    child->move(10, 20);
    Resize(1100, 750);
    EXPECT_EQ(child->pos(), QPoint(10, 20));
    child->showMaximized();
    Settle();
    child->showNormal();
    Settle();
    EXPECT_EQ(child->pos(), QPoint(10, 20));
}

TEST_F(ChildPlacement, APanelOpensNormalAndCentredBesideAMaximisedWindowAndNeverMaximises) {
    QMdiSubWindow* decoder = OpenPlaced();
    decoder->showMaximized();
    Settle();
    ASSERT_EQ(app.OpenPanel("Capture"), 1);
    Settle();
    QMdiSubWindow* panel = app.m_pCaptureFrame;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), panel);
    EXPECT_FALSE(panel->isMaximized());
    EXPECT_TRUE(decoder->isMaximized());
    EXPECT_EQ(panel->pos(), QPoint((Client().width() - panel->width()) / 2,
                                   (Client().height() - panel->height()) / 2));
    DoubleClickTabOf(panel);
    EXPECT_FALSE(panel->isMaximized());
    panel->showMaximized();
    Settle();
    EXPECT_FALSE(panel->isMaximized());
    // A sizable window the tab restores and maximises as before.
    DoubleClickTabOf(decoder);
    EXPECT_FALSE(decoder->isMaximized());
    DoubleClickTabOf(decoder);
    EXPECT_TRUE(decoder->isMaximized());
    frame->grab().save(ScreenshotPath("panel_beside_maximised.png"));
}

TEST_F(ChildPlacement, ANewWindowOpensNormalBesideAMaximisedOne) {
    QMdiSubWindow* first = OpenPlaced();
    first->showMaximized();
    Settle();
    QMdiSubWindow* second = OpenPlaced();
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->geometry(), MiddleHalf(Client()));
    EXPECT_TRUE(first->isMaximized());
}

TEST_F(ChildPlacement, EachNewWindowOpensATitleBarBelowAndRightOfTheLastBackAtTheTopWhenFull) {
    const int step = frame->MdiArea()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                            frame->MdiArea());
    ASSERT_GT(step, 0);
    // Steps that keep the window inside the client; the one after starts at the place again.
    const auto stepsIn = [step](QSize client) {
        const QRect place = MiddleHalf(client);
        return std::min(client.width() - place.right() - 1, client.height() - place.bottom() - 1) /
               step;
    };
    std::vector<QMdiSubWindow*> opened;
    for (int i = 0; i <= stepsIn(Client()) + 1; ++i)
        opened.push_back(OpenPlaced());
    // The tab bar took its rows meanwhile; each window follows the client with its step.
    const QRect place = MiddleHalf(Client());
    const int steps = stepsIn(Client());
    ASSERT_GE(steps, 2);
    for (size_t i = 0; i < opened.size(); ++i) {
        const int slot = static_cast<int>(i) % (steps + 1);
        EXPECT_EQ(opened[i]->geometry(), place.translated(slot * step, slot * step)) << i;
    }
}

}  // namespace
