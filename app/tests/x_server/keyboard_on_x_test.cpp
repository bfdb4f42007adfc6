#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "eventui/eventdlg/value_spin.h"
#include "settingsui/env_pages.h"
#include "shell/shell_ids.h"
#include "ui/owner_activation.h"
#include "ui/presenter.h"
#include "ui/property_sheet.h"
#include "ui/window_handle.h"
#include "win/ui.h"
#include "x_window_support.h"

namespace {

using x_testing::ProgramOnX;
using x_testing::Settle;
using x_testing::WaitFor;

constexpr win::UINT kSearch = 32833;

// The keys that reached the program: one press of a key other than a modifier for each key of a
// press, seen once however far it propagates. A shortcut takes the press itself, so its override
// query counts instead; releases are not counted, as a key that closes a menu has its release go
// wherever the server's focus is by then.
class KeyPresses : public QObject {
  public:
    KeyPresses() { qApp->installEventFilter(this); }
    ~KeyPresses() override { qApp->removeEventFilter(this); }
    size_t Count() const { return seen_.size(); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && !IsModifier(key->key()))
                seen_.emplace(key->timestamp(), key->key());
        }
        return false;
    }

  private:
    static bool IsModifier(int key) {
        for (int modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt,
                             Qt::Key_AltGr, Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L,
                             Qt::Key_Hyper_R, Qt::Key_CapsLock, Qt::Key_NumLock})
            if (key == modifier)
                return true;
        return false;
    }
    std::set<std::pair<quint64, int>> seen_;
};

// The program on a real X server under a window manager, driven by keys that go through the
// server (xdotool) to whatever window has the focus there.
class KeyboardOnX : public ProgramOnX {
  protected:
    void SetUpOnX() override {
        ASSERT_NO_FATAL_FAILURE(StartOnCaptureFile());
        Settle(300);
        TakeDecoder();
    }

    // Keys as the server delivers them to the focused window, e.g. "ctrl+Tab", "alt+f"; back once
    // the program has taken every one, however late a loaded machine hands them on.
    static void Press(const QStringList& keys) {
        const KeyPresses pressed;
        QProcess xdotool;
        xdotool.start("xdotool", QStringList{"key", "--clearmodifiers", "--delay", "40"} + keys);
        ASSERT_TRUE(xdotool.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return xdotool.state() == QProcess::NotRunning; }));
        EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
        WaitFor([&] { return pressed.Count() >= size_t(keys.size()); });
        Settle(200);
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static QString FocusId() { return Focus() ? Focus()->objectName() : QString(); }

    // Routes `command`, which opens a modal window; `body` runs once that window is active, and
    // the window is closed afterwards.
    void WithModal(win::UINT command, const std::function<void(QWidget&)>& body) {
        bool ran = false;
        bool running = false;
        QTimer poll;
        poll.callOnTimeout([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (running || ran || !modal || !modal->isActiveWindow())
                return;
            running = true;
            Settle(200);
            body(*modal);
            if (auto* sheet = qobject_cast<QDialog*>(modal))
                sheet->reject();
            ran = true;
        });
        poll.start(20);
        // Owned here: a give-up left pending would fire in a later test and read this frame.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        giveUp.callOnTimeout([&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !running)
                modal->close();
        });
        giveUp.start(20000);
        ASSERT_TRUE(frame_->Router().Route(command));
        EXPECT_TRUE(ran) << "no modal window became active for " << command;
    }
};

TEST_F(KeyboardOnX, NumberFieldsAreOneTabStopEachAndTheArrowKeysStepThem) {
    WithModal(shell::ID_SYSTEM_SETTINGS, [&](QWidget& sheet) {
        // The first field has the focus.
        WaitFor([] { return FocusId() == QString::number(CEnvGeneral::IDC_ADAPTER); });
        EXPECT_EQ(FocusId(), QString::number(CEnvGeneral::IDC_ADAPTER));
        std::vector<QPointer<QWidget>> visited;
        const QMetaObject::Connection seen =
            QObject::connect(qApp, &QApplication::focusChanged,
                             [&](QWidget*, QWidget* now) { visited.emplace_back(now); });
        Press(QStringList(24, "Tab"));
        QObject::disconnect(seen);
        int numberFields = 0;
        for (const QPointer<QWidget>& widget : visited) {
            ASSERT_TRUE(widget);
            EXPECT_EQ(qobject_cast<QToolButton*>(widget.data()), nullptr)
                << "an arrow button of " << widget->parentWidget()->objectName().toStdString();
            if (widget->objectName() == QString::number(CEnvGeneral::IDC_PACKET_NUM))
                ++numberFields;
        }
        // Once round: the fields, the check box, OK, Cancel, the tabs and back again.
        EXPECT_EQ(numberFields, 2);

        auto* packets = sheet.findChild<QLineEdit*>(QString::number(CEnvGeneral::IDC_PACKET_NUM));
        ASSERT_NE(packets, nullptr);
        packets->setFocus();
        Settle(100);
        packets->setText("100");
        Press({"Up", "Up", "Down", "Up"});
        EXPECT_EQ(packets->text(), "102");
    });
}

TEST_F(KeyboardOnX, NetworkInformationTurnsItsPagesAsEverySheetDoes) {
    ASSERT_TRUE(frame_->Router().Route(shell::ID_NETWORK_INFORMATION));
    Settle(300);
    QMdiSubWindow* network = frame_->MdiArea()->activeSubWindow();
    ASSERT_NE(network, nullptr);
    auto* sheet = network->findChild<ui::PropertySheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetActiveIndex(), 0);
    // Tab walks the page's lists and the tabs.
    std::vector<QString> visited;
    const QMetaObject::Connection seen =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            visited.push_back(now ? now->objectName() : QString());
            if (now == sheet->tabBar())
                visited.back() = "tabs";
        });
    Press({"Tab", "Tab", "Tab", "Tab"});
    QObject::disconnect(seen);
    EXPECT_NE(std::find(visited.begin(), visited.end(), "1076"), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), "1077"), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), "tabs"), visited.end());

    const std::pair<const char*, int> turns[] = {
        {"ctrl+Next", 1}, {"ctrl+Tab", 2}, {"ctrl+shift+Tab", 1}, {"ctrl+Prior", 0}};
    for (const auto& [keys, page] : turns) {
        Press({keys});
        EXPECT_EQ(sheet->GetActiveIndex(), page) << keys;
        EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), network) << keys;
    }
    // On the tabs, the arrow keys turn the pages too.
    sheet->tabBar()->setFocus();
    Press({"Right", "Right"});
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    Press({"Left"});
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
}

// Each mnemonic of the decoder window's File menu acts on its own item.
TEST_F(KeyboardOnX, TheDecoderFileMenuTakesItsOwnMnemonics) {
    ASSERT_TRUE(decoder_);
    frame_->MdiArea()->setActiveSubWindow(decoder_);
    Settle(200);
    // Print Setup opens its dialog, which is closed at once.
    QString opened;
    QTimer answer;
    answer.callOnTimeout([&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->metaObject()->className();
            modal->close();
        }
    });
    answer.start(50);
    Press({"alt+f", "r"});
    WaitFor([&] { return !opened.isEmpty(); });
    answer.stop();
    EXPECT_FALSE(opened.isEmpty()) << "Print Setup did not open";
    // Exit asks first; No keeps the program.
    presenter_.queueAnswer(win::IDNO);
    // The second Alt+F opens File again, not the next title with that letter (Filter).
    Press({"alt+f", "x"});
    WaitFor([this] { return !presenter_.shown().empty(); });
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Are you sure you want to exit now?"});
    EXPECT_TRUE(frame_->isVisible());
}

TEST_F(KeyboardOnX, SearchOpensWithTheFocusInItsSearchText) {
    ASSERT_TRUE(decoder_);
    frame_->MdiArea()->setActiveSubWindow(decoder_);
    Settle(200);
    WithModal(kSearch, [&](QWidget&) {
        WaitFor([] { return FocusId() == "1066"; });
        EXPECT_EQ(FocusId(), "1066");
    });
}

TEST_F(KeyboardOnX, CtrlF4ClosesTheActiveChildWindow) {
    ASSERT_TRUE(decoder_);
    ASSERT_TRUE(frame_->Router().Route(shell::ID_TRAFFIC_INFORMATION));
    Settle(300);
    ASSERT_EQ(frame_->MdiArea()->subWindowList().size(), 2);
    QPointer<QMdiSubWindow> traffic = frame_->MdiArea()->activeSubWindow();
    ASSERT_NE(traffic.data(), decoder_.data());
    Press({"ctrl+F4"});
    EXPECT_TRUE(WaitFor([&] { return traffic.isNull() || !traffic->isVisible(); }));
    ASSERT_TRUE(decoder_);
    frame_->MdiArea()->setActiveSubWindow(decoder_);
    Settle(200);
    Press({"ctrl+w"});
    EXPECT_TRUE(WaitFor([&] { return decoder_.isNull(); }));
}

// The window the server gives the keyboard to, as a person's tools see it.
QString ActiveWindowOfTheServer() {
    QProcess xdotool;
    xdotool.start("xdotool", {"getactivewindow"});
    xdotool.waitForFinished(5000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
}

// However a dialog or message box ends, the window that opened it has the keyboard again: the
// server names it active and Alt+V opens its View menu.
TEST_F(KeyboardOnX, TheOwnerHasTheKeyboardAgainAfterADialogOrABoxCloses) {
    ui::ReturnFocusToOwners();
    ui::InstallQtPresenter();
    const auto boxFromASheet = [this] {
        // Enter on the sheet shows a box; once it is answered the sheet ends at once.
        QDialog sheet(frame_);
        sheet.setWindowTitle("Sheet");
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(new QLineEdit(&sheet));
        auto* ok = new QPushButton("OK", &sheet);
        ok->setDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &sheet, [&] {
            QTimer::singleShot(0, [] {
                WaitFor([] {
                    return QApplication::activeModalWidget() &&
                           QApplication::activeModalWidget()->isActiveWindow();
                });
                Press({"Return"});
            });
            win::MessageBox(nullptr, "Invalid data.", "Information", win::MB_ICONEXCLAMATION);
            sheet.accept();
        });
        QTimer::singleShot(0, &sheet, [&] {
            WaitFor([&] { return sheet.isActiveWindow(); });
            Press({"Return"});
        });
        sheet.exec();
    };
    const auto aboutByEscape = [this] {
        QTimer::singleShot(0, [] {
            WaitFor([] {
                return QApplication::activeModalWidget() &&
                       QApplication::activeModalWidget()->isActiveWindow();
            });
            Press({"Escape"});
        });
        frame_->Router().Route(shell::ID_APP_ABOUT);
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a box and its sheet", boxFromASheet}, {"the About dialog", aboutByEscape}};
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        run();
        EXPECT_TRUE(WaitFor([this] { return frame_->isActiveWindow(); }));
        EXPECT_EQ(ActiveWindowOfTheServer(), QString::number(frame_->winId()));
        Press({"alt+v"});
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_TRUE(menu && menu->title() == "&View");
        Press({"Escape", "Escape"});
    }
    win::SetPresenter(&presenter_);
}

}  // namespace
