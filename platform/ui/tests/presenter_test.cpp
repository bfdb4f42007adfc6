#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <thread>

#include "main_app.h"
#include "ui/file_dialog.h"
#include "ui/fit_text.h"
#include "ui/presenter.h"
#include "win/ui.h"
#include "win_testing/temp_dir.h"

namespace {

// Installs the Qt presenter for one test and takes it out again.
class QtPresenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        previous_ = win::GetPresenter();
        ui::InstallQtPresenter();
    }
    void TearDown() override { win::SetPresenter(previous_); }

    win::Presenter* previous_ = nullptr;
};

struct SeenBox {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool onGuiThread = false;
    int width = 0;
    int captionWidth = 0;
};

// Waits for the next message box, notes what it shows and presses the button with `press`.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        seen.onGuiThread = QThread::currentThread() == qApp->thread();
        seen.width = box->width();
        seen.captionWidth = ui::CaptionWidth(*box, box->windowTitle());
        box->button(press)->click();
    });
    poll->start(10);
}

TEST_F(QtPresenterTest, QuestionFromAWorkerIsShownOnTheGuiThread) {
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::No);
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = win::MessageBox(nullptr, "Do you want to save the changes?", "Warning",
                                 win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2);
    });
    QElapsedTimer timer;
    timer.start();
    while (answer == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(answer, win::IDNO);
    EXPECT_TRUE(seen.onGuiThread);
    EXPECT_EQ(seen.text, "Do you want to save the changes?");
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_EQ(
        seen.defaultButton,
        QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::No).button(QMessageBox::No)->text());
}

TEST_F(QtPresenterTest, BoxTextIsDecodedFromTheCodePage) {
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    EXPECT_EQ(win::MessageBox(nullptr, "\x93\xfa\x96\x7b", "Information", win::MB_ICONINFORMATION),
              win::IDOK);
    EXPECT_EQ(seen.text, QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons.size(), 1);
}

TEST_F(QtPresenterTest, AShortBoxIsAsWideAsItsCaption) {
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    EXPECT_EQ(win::MessageBox(nullptr, "Done.", "Information", win::MB_ICONINFORMATION), win::IDOK);
    EXPECT_GE(seen.width, seen.captionWidth);
    EXPECT_GT(seen.captionWidth, 0);
}

TEST(FileDialogFilters, MfcFormBecomesQtNameFilters) {
    EXPECT_EQ(ui::QtNameFilters("Packet Files (*.pkt)|*.pkt|All Files (*.*)|*.*||"),
              (QStringList{"Packet Files (*.pkt)", "All Files (*)"}));
    EXPECT_EQ(ui::QtNameFilters("Text|*.txt;*.prn|"), QStringList{"Text (*.txt *.prn)"});
    EXPECT_TRUE(ui::QtNameFilters("").isEmpty());
}

TEST_F(QtPresenterTest, SaveDialogAddsTheDefaultExtension) {
    win_testing::TempDir dir;
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "pat";
    request.filter = "Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*||";
    request.fileName = (dir.path() / "Pattern").string();

    QStringList filters;
    QString suffix;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        // A name edit that already has the focus keeps its text: the dialog may have given it
        // the focus before this poll found it.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile("chosen");
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll->start(10);
    ASSERT_TRUE(win::ChooseFile(request));
    EXPECT_EQ(request.fileName, (dir.path() / "chosen.pat").string());
    EXPECT_EQ(suffix, "pat");
    EXPECT_EQ(filters, (QStringList{"Pattern Files (*.pat)", "All Files (*)"}));
}

TEST(FileDialogFilters, OneExtensionOfAFilter) {
    EXPECT_EQ(ui::ExtensionOfNameFilter("Test (Tab delimit) (*.txt)"), "txt");
    EXPECT_EQ(ui::ExtensionOfNameFilter("CSV (comma delimit) (*.csv)"), "csv");
    for (const char* none : {"All Files (*)", "Text (*.txt *.prn)", "Logs (*.t?f)", "Plain"})
        EXPECT_EQ(ui::ExtensionOfNameFilter(none), "") << none;
}

// A name typed without an extension takes the one of the file type chosen in the dialog.
TEST_F(QtPresenterTest, SaveDialogAddsTheExtensionOfTheChosenFileType) {
    win_testing::TempDir dir;
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "prn";
    request.filter =
        "Text (Space delimit) (*.prn)|*.prn|Test (Tab delimit) (*.txt)|*.txt|CSV "
        "(comma delimit) (*.csv)|*.csv||";
    request.fileName = (dir.path() / "day").string();

    QString chosenFilter;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        // The user steps the file-type box from "Space delimit" to "Tab delimit".
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        chosenFilter = dialog->selectedNameFilter();
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile("sum2");
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll->start(10);
    ASSERT_TRUE(win::ChooseFile(request));
    EXPECT_EQ(chosenFilter, "Test (Tab delimit) (*.txt)");
    EXPECT_EQ(request.fileName, (dir.path() / "sum2.txt").string());
}

TEST_F(QtPresenterTest, OpenDialogStartsInTheFolderOfTheGivenName) {
    win_testing::TempDir dir;
    std::ofstream(dir.path() / "frame.pkt") << "x";
    win::FileDialogRequest request;
    request.fileName = (dir.path() / "frame.pkt").string();
    request.filter = "Packet Files (*.pkt)|*.pkt||";
    QFileDialog dialog;
    ui::PrepareFileDialog(dialog, request);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
              QDir(QString::fromStdString(dir.path().string())).canonicalPath());

    // Cancel gives false and leaves the name alone.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            open->reject();
        }
    });
    poll->start(10);
    EXPECT_FALSE(win::ChooseFile(request));
    EXPECT_EQ(request.fileName, (dir.path() / "frame.pkt").string());
}

TEST_F(QtPresenterTest, PumpDeliversPendingEvents) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    win::PumpEvents(100);
    EXPECT_TRUE(ran);
}

}  // namespace
