#include <QAccessible>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include "shell/mdi_tabs.h"
#include "shell_fixture.h"

namespace {

using namespace shell_testing;

class TabBar : public RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        app.SetTemplateFactories(129, PlainFactories());
        frame->resize(900, 600);
        frame->show();
    }
    shell::CMdiTabCtrl& Tabs() { return *frame->TabHost()->Tabs(); }
    QStringList TabTexts() {
        QStringList texts;
        for (int i = 0; i < Tabs().count(); ++i)
            texts << Tabs().tabText(i);
        return texts;
    }
    ui::CChildFrame* Child(int i) {
        return qobject_cast<ui::CChildFrame*>(
            frame->MdiArea()->subWindowList(QMdiArea::CreationOrder).at(i));
    }
    void DoubleClickTab(int tab) {
        const QPoint at = Tabs().tabRect(tab).center();
        QMouseEvent event(QEvent::MouseButtonDblClick, at, Tabs().mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Tabs(), &event);
    }
};

TEST_F(TabBar, TwoDecodersTwoTabsAndClosingOneRemovesItsTab) {
    ASSERT_EQ(app.OpenPanel("Tarnwick"), 1);
    ASSERT_EQ(app.OpenPanel("Tarnwick"), 1);
    Settle();
    EXPECT_EQ(TabTexts(), (QStringList{"Tarnwick1", "Tarnwick2"}));
    EXPECT_EQ(Tabs().currentIndex(), 1);
    frame->grab().save(ScreenshotPath("main_frame_two_tabs.png"));
    Child(0)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TabTexts(), QStringList{"Tarnwick2"});
}

TEST_F(TabBar, RenamedDocumentRenamesItsTabWithinHalfASecond) {
    app.OpenPanel("Tarnwick");
    Settle();
    Child(0)->GetActiveDocument()->SetTitle("saved.tnw");
    SettleUntil([&] { return TabTexts() == QStringList{"saved.tnw"}; });
    EXPECT_EQ(TabTexts(), QStringList{"saved.tnw"});
}

TEST_F(TabBar, DoubleClickRestoresAndMaximises) {
    app.OpenPanel("Tarnwick");
    Settle();
    Child(0)->showMaximized();
    Settle();
    DoubleClickTab(0);
    EXPECT_FALSE(Child(0)->isMaximized());
    DoubleClickTab(0);
    EXPECT_TRUE(Child(0)->isMaximized());
}

TEST_F(TabBar, MinimisedWindowKeepsItsTabAndTheTabActivatesIt) {
    app.OpenPanel("Tarnwick");
    app.OpenPanel("Tarnwick");
    Settle();
    Child(0)->showMinimized();
    Settle(600);
    EXPECT_EQ(Tabs().count(), 2);
    Tabs().setCurrentIndex(1);
    Tabs().setCurrentIndex(0);
    EXPECT_EQ(frame->MdiArea()->currentSubWindow(), Child(0));
}

TEST_F(TabBar, RefreshChangesNothingWhenNothingChanged) {
    for (int i = 0; i < 5; ++i)
        app.OpenPanel("Tarnwick");
    Settle();
    Tabs().Refresh();
    EXPECT_FALSE(Tabs().Refresh());
    EXPECT_EQ(Tabs().count(), 5);
}

// A title's '&' shows as itself, as in the title bar and the Window menu: the tab's text doubles
// it (a single one would mark the next character as a mnemonic) and the tab is named by the
// title. The first title is set before the tab is made, the others rename it.
TEST_F(TabBar, AnAmpersandInATitleShowsAsItself) {
    const struct {
        QString title;
        QString tabText;
    } cases[] = {
        {"a&b.tnw", "a&&b.tnw"},
        {"a&&b.tnw", "a&&&&b.tnw"},
        {"&", "&&"},
        {"R&D & more.tnw", "R&&D && more.tnw"},
    };
    ASSERT_EQ(app.OpenPanel("Tarnwick"), 1);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&Tabs());
    ASSERT_NE(bar, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        Child(0)->GetActiveDocument()->SetTitle(c.title);
        ASSERT_TRUE(SettleUntil([&] { return TabTexts() == QStringList{c.tabText}; }));
        ASSERT_EQ(bar->childCount(), 1);
        EXPECT_EQ(bar->child(0)->text(QAccessible::Name), c.title);
        EXPECT_FALSE(Tabs().Refresh());
        if (c.title == cases[0].title)
            frame->grab().save(ScreenshotPath("main_frame_ampersand_tab.png"));
    }
}

}  // namespace

TEST_F(TabBar, MoreWindowsThanFitOneRowGiveTwoRowsWithEveryTabVisible) {
    int opened = 0;
    while (Tabs().rowCount() < 2 && opened < 40) {
        ASSERT_EQ(app.OpenPanel("Tarnwick"), 1);
        ++opened;
        Settle();
    }
    ASSERT_EQ(Tabs().rowCount(), 2);
    ASSERT_EQ(Tabs().count(), opened);
    const QRect bar(Tabs().mapTo(frame, QPoint(0, 0)), Tabs().size());
    EXPECT_TRUE(frame->rect().contains(bar));
    EXPECT_GE(Tabs().height(), 2 * Tabs().tabRect(0).height());
    for (int i = 0; i < Tabs().count(); ++i) {
        EXPECT_TRUE(Tabs().rect().contains(Tabs().tabRect(i))) << i;
        EXPECT_GE(Tabs().tabRect(i).width(),
                  Tabs().fontMetrics().horizontalAdvance(Tabs().tabText(i)));
    }
    // The MDI area ends where the rows begin.
    const QRect area(frame->MdiArea()->mapTo(frame, QPoint(0, 0)), frame->MdiArea()->size());
    EXPECT_LE(area.bottom(), bar.top());
    frame->grab().save(ScreenshotPath("main_frame_two_tab_rows.png"));
}
