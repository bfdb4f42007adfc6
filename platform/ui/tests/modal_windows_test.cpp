#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "main_app.h"
#include "ui/fixed_dialogs.h"
#include "ui/modal_windows.h"
#include "ui/presenter.h"
#include "win/ui.h"

namespace {

class ModalWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        previous_ = win::GetPresenter();
        ui::InstallQtPresenter();
        ui::AllowModalWindows();
    }
    void TearDown() override {
        ui::AllowModalWindows();
        win::SetPresenter(previous_);
    }

    win::Presenter* previous_ = nullptr;
};

// A dialog whose Cancel keeps it open, as a page that refuses to be left does.
class StubbornDialog : public QDialog {
  public:
    void reject() override {}
};

TEST_F(ModalWindows, EndingThemEndsADialogAndTheQuestionOverItThenAnswersLaterOnesUnseen) {
    StubbornDialog dialog;
    int question = -1;
    bool ended = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(50, &dialog, [&] {
            ASSERT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
            ended = ui::EndModalWindows();
        });
        question = win::MessageBox(nullptr, "Are you sure?", "Information", win::MB_YESNO);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(ended);
    EXPECT_EQ(question, win::IDNO);
    EXPECT_FALSE(dialog.isVisible());

    // Nobody is left to answer: each box gives its way out at once, and no chooser opens.
    EXPECT_TRUE(ui::ModalWindowsEnded());
    EXPECT_EQ(win::MessageBox(nullptr, "Save?", "Information", win::MB_YESNOCANCEL), win::IDCANCEL);
    EXPECT_EQ(win::MessageBox(nullptr, "Done.", "Information", win::MB_OK), win::IDOK);
    win::FileDialogRequest request;
    EXPECT_FALSE(win::ChooseFile(request));
    EXPECT_FALSE(ui::EndModalWindows());
}

TEST_F(ModalWindows, DialogsKeepTheSizeTheyFirstShowWith) {
    ui::KeepDialogsFixed();
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    EXPECT_EQ(dialog.maximumSize(), QSize(300, 200));
}

}  // namespace
