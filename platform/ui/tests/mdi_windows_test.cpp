#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <vector>

#include "main_app.h"
#include "ui/mdi_child_keys.h"
#include "ui/mdi_window_menu.h"

namespace {

// A frame with four children opened in the order A, B, C, D, the first made active again.
class MdiWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        area_ = new QMdiArea;
        frame_.setCentralWidget(area_);
        frame_.resize(800, 600);
        for (const char* title : {"A", "B", "C", "D"}) {
            QMdiSubWindow* child = area_->addSubWindow(new QLabel(title));
            child->setWindowTitle(title);
            child->show();
            children_.push_back(child);
        }
        frame_.show();
        frame_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
        area_->setActiveSubWindow(children_[0]);
    }

    // The entries after the menu's own, as it shows them now.
    QStringList Listed(QMenu& menu) {
        emit menu.aboutToShow();
        QStringList texts;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || action->text() == "&Tile")
                continue;
            texts.append(action->text() + (action->isChecked() ? " *" : ""));
        }
        return texts;
    }

    QMainWindow frame_;
    QMdiArea* area_ = nullptr;
    std::vector<QMdiSubWindow*> children_;
};

TEST_F(MdiWindows, TheWindowMenuListsTheChildrenNumberedTheActiveCheckedAndChoosingOneActivatesIt) {
    QMenu menu("&Window");
    menu.addAction("&Tile");
    ui::ListChildWindows(menu, *area_);
    ui::ListChildWindows(menu, *area_);
    area_->setActiveSubWindow(children_[2]);
    EXPECT_EQ(Listed(menu), (QStringList{"&1 A", "&2 B", "&3 C *", "&4 D"}));
    // Shown again it lists what is open then, once.
    children_[1]->close();
    EXPECT_EQ(Listed(menu), (QStringList{"&1 A", "&2 C *", "&3 D"}));
    for (QAction* action : menu.actions())
        if (action->text() == "&3 D")
            action->trigger();
    EXPECT_EQ(area_->activeSubWindow(), children_[3]);
    EXPECT_EQ(Listed(menu), (QStringList{"&1 A", "&2 C", "&3 D *"}));
}

TEST_F(MdiWindows, CtrlTabAndCtrlF6StepThroughTheChildrenInOrderAndWithShiftBack) {
    ui::StepChildrenWithKeys(*area_);
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int active;  // the child active after it
    };
    const std::vector<Press> presses = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_F6, Qt::ControlModifier, 1},
        {Qt::Key_F6, Qt::ControlModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
    };
    for (size_t i = 0; i < presses.size(); ++i) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &frame_;
        // Ctrl is let go between presses.
        QTest::keyClick(focus, presses[i].key, presses[i].modifiers);
        QTest::keyRelease(focus, Qt::Key_Control);
        EXPECT_EQ(area_->activeSubWindow(), children_[presses[i].active]) << i;
    }
}

}  // namespace
