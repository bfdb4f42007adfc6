#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "main_app.h"
#include "ui/fit_text.h"
#include "ui/property_sheet.h"
#include "ui/tab_rows.h"
#include "win_testing/build_folder.h"

namespace {

using ui::MultiRowTabBar;

const char* const kCaptions[] = {"MAC Address", "Frame Size",   "Frame Type",  "Protocol",
                                 "IP Address",  "IPv6 Address", "Port Number", "Pattern Match"};

void AddCaptions(MultiRowTabBar& bar) {
    for (const char* caption : kCaptions)
        bar.addTab(caption);
}

// Every tab lies whole inside the bar and no two overlap.
void ExpectAllTabsVisible(const MultiRowTabBar& bar) {
    for (int i = 0; i < bar.count(); ++i) {
        EXPECT_TRUE(bar.rect().contains(bar.tabRect(i))) << bar.tabText(i).toStdString();
        EXPECT_GE(bar.tabRect(i).width(), bar.fontMetrics().horizontalAdvance(bar.tabText(i)));
        for (int j = i + 1; j < bar.count(); ++j)
            EXPECT_FALSE(bar.tabRect(i).intersects(bar.tabRect(j))) << i << " " << j;
    }
}

TEST(MultiRowTabBar, TabsThatDoNotFitOneRowWrapIntoMoreRows) {
    TestApp();
    MultiRowTabBar bar;
    AddCaptions(bar);
    const int oneRow = bar.sizeHint().width();
    bar.resize(oneRow, bar.heightForWidth(oneRow));
    EXPECT_EQ(bar.rowCount(), 1);
    ExpectAllTabsVisible(bar);

    const int narrow = oneRow * 2 / 3;
    bar.resize(narrow, bar.heightForWidth(narrow));
    EXPECT_EQ(bar.rowCount(), 2);
    EXPECT_EQ(bar.height(), 2 * bar.tabRect(0).height());
    ExpectAllTabsVisible(bar);
    for (int i = 0; i < bar.count(); ++i)
        EXPECT_EQ(bar.tabAt(bar.tabRect(i).center()), i);
    bar.grab().save(QString::fromStdString(win_testing::BuildPath("tab_rows_two_rows.png")));
}

TEST(MultiRowTabBar, TheSelectedRowMovesNextToThePage) {
    TestApp();
    for (MultiRowTabBar::Side side : {MultiRowTabBar::Side::Top, MultiRowTabBar::Side::Bottom}) {
        MultiRowTabBar bar(nullptr, side);
        AddCaptions(bar);
        const int narrow = bar.sizeHint().width() * 2 / 3;
        bar.resize(narrow, bar.heightForWidth(narrow));
        ASSERT_EQ(bar.rowCount(), 2);
        // The page is below tabs on top and above tabs at the bottom.
        auto nextToPage = [&](int tab) {
            return side == MultiRowTabBar::Side::Top ? bar.tabRect(tab).bottom() == bar.height() - 1
                                                     : bar.tabRect(tab).top() == 0;
        };
        const int last = bar.count() - 1;
        EXPECT_TRUE(nextToPage(0));
        EXPECT_FALSE(nextToPage(last));
        QSignalSpy changes(&bar, &MultiRowTabBar::currentChanged);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(last).center());
        EXPECT_EQ(bar.currentIndex(), last);
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), last);
        EXPECT_TRUE(nextToPage(last));
        EXPECT_FALSE(nextToPage(0));
        ExpectAllTabsVisible(bar);
    }
}

TEST(MultiRowTabBar, RemovingTheSelectedTabSelectsTheOneAfterIt) {
    TestApp();
    MultiRowTabBar bar;
    AddCaptions(bar);
    bar.setCurrentIndex(2);
    bar.removeTab(2);
    EXPECT_EQ(bar.currentIndex(), 2);
    EXPECT_EQ(bar.tabText(2), "Protocol");
    bar.removeTab(0);
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_EQ(bar.tabText(1), "Protocol");
    while (bar.count() > 0)
        bar.removeTab(bar.count() - 1);
    EXPECT_EQ(bar.currentIndex(), -1);
}

// A screen reader sees a list of page tabs, each named by its text, the current one selected,
// and can switch pages by pressing a tab.
TEST(MultiRowTabBar, ShowsItsTabsToAssistiveTools) {
    TestApp();
    MultiRowTabBar bar;
    AddCaptions(bar);
    bar.resize(bar.sizeHint().width() * 2 / 3, bar.heightForWidth(bar.sizeHint().width() * 2 / 3));
    bar.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), bar.count());
    for (int i = 0; i < bar.count(); ++i) {
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), kCaptions[i]);
        EXPECT_EQ(tab->state().selected, i == 0) << i;
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(tab->rect().size(), bar.tabRect(i).size());
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    QAccessibleActionInterface* press = list->child(5)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar.currentIndex(), 5);
    EXPECT_TRUE(list->child(5)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
}

// A tab is named as it shows its text: without the '&' that marks its mnemonic, with the '&'
// that "&&" shows.
TEST(MultiRowTabBar, NamesItsTabsAsTheyShowTheirTexts) {
    TestApp();
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"&Protocol", "Protocol"}, {"a&&b.tnw", "a&b.tnw"},
        {"R&&&D", "R&D"},          {"&&&&", "&&"},
        {"end&", "end"},           {"", ""},
    };
    MultiRowTabBar bar;
    for (const auto& c : cases)
        bar.addTab(c.text);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < bar.count(); ++i)
        EXPECT_EQ(list->child(i)->text(QAccessible::Name), cases[i].name) << cases[i].text;
}

// Every row is drawn as tabs, on either side of the page: the rows away from the page are filled
// and outlined as the row next to it, not bare labels on the bar's background.
TEST(MultiRowTabBar, EveryRowIsDrawnAsTabs) {
    TestApp();
    for (MultiRowTabBar::Side side : {MultiRowTabBar::Side::Top, MultiRowTabBar::Side::Bottom}) {
        MultiRowTabBar bar(nullptr, side);
        AddCaptions(bar);
        const int narrow = bar.sizeHint().width() * 2 / 3;
        bar.resize(narrow, bar.heightForWidth(narrow));
        ASSERT_EQ(bar.rowCount(), 2);
        const QImage image = bar.grab().toImage();
        const QColor background = bar.palette().color(QPalette::Window);
        const int pageRow = side == MultiRowTabBar::Side::Top ? bar.height() - 1 : 0;
        for (int i = 0; i < bar.count(); ++i) {
            const QRect tab = bar.tabRect(i);
            if (tab.contains(tab.center().x(), pageRow))
                continue;
            int drawn = 0;
            for (int x = tab.left(); x <= tab.right(); ++x)
                drawn += image.pixelColor(x, tab.center().y()) != background ? 1 : 0;
            EXPECT_GT(drawn, tab.width() * 3 / 4) << bar.tabText(i).toStdString();
        }
        image.save(QString::fromStdString(win_testing::BuildPath("tab_rows_every_row_%1.png"))
                       .arg(side == MultiRowTabBar::Side::Top ? "top" : "bottom"));
    }
}

class Page : public ui::PropertyPage {
  public:
    explicit Page(const char* caption) : PropertyPage(100, caption) {}
};

TEST(PropertySheet, ControlKeysTurnThePagesBothWays) {
    TestApp();
    ui::PropertySheet sheet("Filter Settings");
    for (const char* caption : kCaptions)
        sheet.AddPage(new Page(caption));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.activateWindow();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 7},  // round to the last
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 7},
    };
    for (const Step& step : steps) {
        QTest::keyClick(sheet.okButton(), step.key, step.modifiers);
        EXPECT_EQ(sheet.GetActiveIndex(), step.expected) << step.key;
        EXPECT_EQ(sheet.tabBar()->currentIndex(), step.expected);
    }
    sheet.PressCancel();
}

TEST(PropertySheet, AWizardIsAsWideAsTheLongestTitleItWillShow) {
    TestApp();
    ui::PropertySheet sheet("");
    sheet.SetWizardMode();
    const char* longest = "Source and Destination Address of a Rather Long Page Title";
    sheet.AddPage(new Page("Packet Type"));
    sheet.AddPage(new Page(longest));
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.windowTitle(), "Packet Type");
    EXPECT_GE(sheet.width(), ui::CaptionWidth(sheet, longest));
    sheet.PressCancel();
}

}  // namespace
