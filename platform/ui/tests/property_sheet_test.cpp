#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "main_app.h"
#include "ui/property_sheet.h"
#include "win/ui.h"

namespace {

using Log = std::vector<std::string>;

// A page that writes every call the sheet makes into a shared log, and answers as told.
class RecordingPage : public ui::PropertyPage {
  public:
    RecordingPage(Log& log, int id, const char* name)
        : PropertyPage(id, name), log_(log), name_(name) {}

    bool allowLeave = true;
    bool allowApply = true;
    int nextAnswer = 0;
    int backAnswer = 0;
    unsigned buttons = ui::PSWIZB_BACK | ui::PSWIZB_NEXT;

  protected:
    void OnInitDialog() override { note("init"); }
    bool OnSetActive() override {
        note("set");
        if (sheet()->IsWizardMode())
            sheet()->SetWizardButtons(buttons);
        return true;
    }
    bool OnKillActive() override {
        note("kill");
        return allowLeave;
    }
    bool OnApply() override {
        note("apply");
        return allowApply;
    }
    void OnCancel() override { note("cancel"); }
    int OnWizardNext() override {
        note("next");
        return nextAnswer;
    }
    int OnWizardBack() override {
        note("back");
        return backAnswer;
    }
    bool OnWizardFinish() override {
        note("finish");
        return true;
    }

  private:
    void note(const char* what) { log_.push_back(name_ + ":" + what); }
    Log& log_;
    std::string name_;
};

struct Sheet {
    explicit Sheet(int pages, bool wizard = false) : sheet("Filter Settings") {
        TestApp();
        static const char* names[] = {"A", "B", "C", "D"};
        if (wizard)
            sheet.SetWizardMode();
        for (int i = 0; i < pages; ++i) {
            page.push_back(new RecordingPage(log, 100 + i, names[i]));
            sheet.AddPage(page.back());
        }
    }
    Log take() { return std::exchange(log, {}); }

    Log log;
    ui::PropertySheet sheet;
    std::vector<RecordingPage*> page;
};

TEST(PropertySheet, PagesAreMadeWhenFirstShown) {
    Sheet s(3);
    EXPECT_TRUE(s.take().empty());
    s.sheet.show();
    EXPECT_EQ(s.take(), (Log{"A:init", "A:set"}));
    EXPECT_FALSE(s.page[1]->IsCreated());

    QTest::mouseClick(s.sheet.tabBar(), Qt::LeftButton, {}, s.sheet.tabBar()->tabRect(2).center());
    EXPECT_EQ(s.take(), (Log{"A:kill", "C:init", "C:set"}));
    EXPECT_EQ(s.sheet.GetActiveIndex(), 2);
    s.sheet.tabBar()->setCurrentIndex(0);  // made once only
    EXPECT_EQ(s.take(), (Log{"C:kill", "A:set"}));
    EXPECT_FALSE(s.page[1]->IsCreated());
    EXPECT_FALSE(s.sheet.okButton()->isHidden());
    EXPECT_TRUE(s.sheet.nextButton()->isHidden());
}

TEST(PropertySheet, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
    Sheet s(2);
    s.sheet.show();
    s.page[0]->allowLeave = false;
    s.take();
    s.sheet.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(s.take(), (Log{"A:kill"}));
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_EQ(s.sheet.tabBar()->currentIndex(), 0);
    EXPECT_FALSE(s.page[1]->IsCreated());
    EXPECT_FALSE(s.sheet.PressOk());
    EXPECT_TRUE(s.sheet.isVisible());
}

TEST(PropertySheet, OkAppliesMadePagesInOrderAndStopsAtTheFirstRefusal) {
    Sheet s(4);
    s.sheet.show();
    s.sheet.SetActivePage(3);
    s.sheet.SetActivePage(1);
    s.page[1]->allowApply = false;
    s.take();

    EXPECT_FALSE(s.sheet.PressOk());
    EXPECT_EQ(s.take(), (Log{"B:kill", "A:apply", "B:apply"}));
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);

    // The refusal from another page than the active one brings that page forward.
    s.sheet.SetActivePage(3);
    s.take();
    EXPECT_FALSE(s.sheet.PressOk());
    EXPECT_EQ(s.take(), (Log{"D:kill", "A:apply", "B:apply"}));
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);

    s.page[1]->allowApply = true;
    EXPECT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(s.take(), (Log{"B:kill", "A:apply", "B:apply", "D:apply"}));  // C never made
    EXPECT_EQ(s.sheet.result(), win::IDOK);
    EXPECT_FALSE(s.sheet.isVisible());
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
}

TEST(PropertySheet, CancelAndEscapeTellTheMadePages) {
    Sheet s(3, false);
    s.sheet.SetActivePage(1);
    s.sheet.show();
    s.take();
    QTest::keyClick(&s.sheet, Qt::Key_Escape);
    EXPECT_EQ(s.take(), (Log{"B:cancel"}));
    EXPECT_EQ(s.sheet.result(), win::IDCANCEL);
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
}

TEST(Wizard, NextAndBackFollowThePagesAnswers) {
    Sheet s(4, true);
    s.page[0]->buttons = ui::PSWIZB_NEXT;
    s.page[0]->nextAnswer = 103;  // straight to D
    s.page[3]->buttons = ui::PSWIZB_BACK | ui::PSWIZB_FINISH;
    s.page[3]->backAnswer = 0;  // to its neighbour C
    s.sheet.show();
    EXPECT_TRUE(s.sheet.tabBar()->isHidden());
    EXPECT_FALSE(s.sheet.backButton()->isEnabled());
    EXPECT_EQ(s.sheet.windowTitle(), "Filter Settings");
    EXPECT_FALSE(s.sheet.PressBack());
    s.take();

    QTest::mouseClick(s.sheet.nextButton(), Qt::LeftButton);
    EXPECT_EQ(s.take(), (Log{"A:kill", "A:next", "D:init", "D:set"}));
    EXPECT_TRUE(s.sheet.nextButton()->isHidden());
    EXPECT_FALSE(s.sheet.finishButton()->isHidden());
    EXPECT_FALSE(s.sheet.PressNext());

    EXPECT_TRUE(s.sheet.PressBack());
    EXPECT_EQ(s.take(), (Log{"D:kill", "D:back", "C:init", "C:set"}));
    s.page[2]->nextAnswer = -1;
    EXPECT_FALSE(s.sheet.PressNext());
    EXPECT_EQ(s.sheet.GetActiveIndex(), 2);
    s.page[2]->nextAnswer = 0;
    EXPECT_TRUE(s.sheet.PressNext());
    s.take();

    QTest::mouseClick(s.sheet.finishButton(), Qt::LeftButton);
    EXPECT_EQ(s.take(), (Log{"D:kill", "D:finish"}));
    EXPECT_EQ(s.sheet.result(), ui::ID_WIZFINISH);
    EXPECT_EQ(ui::ID_WIZFINISH, 12325);
}

TEST(Wizard, ARefusedPageStaysAndAnEmptyCaptionShowsThePageTitle) {
    TestApp();
    Log log;
    ui::PropertySheet sheet("");
    sheet.SetWizardMode();
    auto* first = new RecordingPage(log, 2007, "Packet Type");
    auto* second = new RecordingPage(log, 2009, "Source and Destination Address");
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Packet Type");
    first->allowLeave = false;
    EXPECT_FALSE(sheet.PressNext());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first->allowLeave = true;
    first->nextAnswer = 4242;  // no such page
    EXPECT_FALSE(sheet.PressNext());
    first->nextAnswer = 2009;
    EXPECT_TRUE(sheet.PressNext());
    EXPECT_EQ(sheet.windowTitle(), "Source and Destination Address");
    sheet.PressCancel();
    EXPECT_EQ(sheet.result(), win::IDCANCEL);
}

// A page whose two fields are made when it is first shown, after the sheet's buttons.
class FieldsPage : public ui::PropertyPage {
  public:
    FieldsPage(int id, const char* name) : PropertyPage(id, name) {}

  protected:
    void OnInitDialog() override {
        auto* layout = new QVBoxLayout(this);
        for (const char* field : {"first", "second"}) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString(caption()) + field);
            layout->addWidget(edit);
            edit->show();
        }
    }
};

TEST(PropertySheet, OpensOnThePagesFirstFieldAndTabGoesThroughPageButtonsAndTabs) {
    TestApp();
    ui::PropertySheet sheet("Search What ?");
    sheet.AddPage(new FieldsPage(3000, "Binary"));
    sheet.AddPage(new FieldsPage(3001, "String"));
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto focus = [] {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName().isEmpty() ? QString(widget->metaObject()->className())
                                                       : widget->objectName()
                      : QString();
    };
    sheet.okButton()->setObjectName("OK");
    sheet.cancelButton()->setObjectName("Cancel");
    sheet.tabBar()->setObjectName("tabs");
    EXPECT_EQ(focus(), "Binaryfirst");
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focus();
    }
    EXPECT_EQ(visited.join(","), "Binarysecond,OK,Cancel,tabs,Binaryfirst");

    // On the tabs the arrow keys turn the pages; the new page's fields are in the round too.
    sheet.tabBar()->setFocus();
    QTest::keyClick(sheet.tabBar(), Qt::Key_Right);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    QTest::keyClick(sheet.tabBar(), Qt::Key_Right);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    QTest::keyClick(sheet.tabBar(), Qt::Key_Tab);
    EXPECT_EQ(focus(), "Stringfirst");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), "tabs");
    QTest::keyClick(sheet.tabBar(), Qt::Key_Home);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}

}  // namespace
