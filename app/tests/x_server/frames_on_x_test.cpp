#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <string>

#include "core/settings.h"
#include "shell/shell_ids.h"
#include "ui/fixed_dialogs.h"
#include "ui/modal_windows.h"
#include "ui/presenter.h"
#include "ui/window_handle.h"
#include "win/registry.h"
#include "win/ui.h"
#include "x_window_support.h"

namespace {

using x_testing::ProgramOnX;
using x_testing::SaveScreen;
using x_testing::ScreenName;
using x_testing::Settle;
using x_testing::WaitFor;

QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The whole screen as the X server shows it, the window manager's frames included.
void Shot(const QString& name) {
    Settle(150);
    SaveScreen(name + "_" + ScreenName());
}

// What the window manager lets a person do with the window, as it announces it.
QString AllowedActions(const QWidget& window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "_NET_WM_ALLOWED_ACTIONS"});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    return out.contains("_NET_WM_ACTION_") ? out : QString();
}

// The program on a real X server under a window manager, started with a stored main-window
// placement.
class FramesOnX : public ProgramOnX {
  protected:
    void SetUpOnX() override {
        ui::KeepDialogsFixed();
        // An earlier test's session end does not answer this one's boxes.
        ui::AllowModalWindows();
    }
    void Start(const std::string& window) {
        win::HKEY key = nullptr;
        ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, TARNWICK_PRODUCT_KEY, 0,
                                    win::KEY_ALL_ACCESS, &key),
                  win::ERROR_SUCCESS);
        win::RegSetValueEx(key, "Window", 0, win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(window.c_str()),
                           static_cast<win::DWORD>(window.size() + 1));
        win::RegCloseKey(key);
        ASSERT_NO_FATAL_FAILURE(Launch(""));
        ASSERT_TRUE(WaitFor([this] { return frame_->isActiveWindow(); }));
        Settle(300);
    }

    // The manager's frame, title bar included, and the status bar lie on the screen.
    void ExpectWhollyOnScreen() {
        const QRect frame = frame_->frameGeometry();
        EXPECT_TRUE(WorkArea().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GT(frame_->geometry().top(), frame.top()) << "no title bar above the client";
        const QStatusBar* status = frame_->statusBar();
        EXPECT_TRUE(WorkArea().contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
    }

    // Opens a modal window by `open`, checks it once shown and ends it.
    void CheckModal(const char* name, const std::function<void()>& open) {
        SCOPED_TRACE(name);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = nullptr;
            const bool shown = WaitFor([&] {
                modal = QApplication::activeModalWidget();
                return modal && modal->isVisible() && !AllowedActions(*modal).isEmpty();
            });
            checked = true;
            EXPECT_TRUE(shown);
            if (!shown) {
                if (modal)
                    modal->close();
                return;
            }
            const QString allowed = AllowedActions(*modal);
            EXPECT_EQ(modal->minimumSize(), modal->maximumSize());
            EXPECT_FALSE(allowed.contains("MAXIMIZE")) << allowed.toStdString();
            EXPECT_FALSE(allowed.contains("RESIZE")) << allowed.toStdString();
            // Asked to, the manager does not blow it up to the whole screen.
            const QSize size = modal->size();
            modal->showMaximized();
            Settle(300);
            EXPECT_EQ(modal->size(), size);
            Shot(QString("fixed_") + name);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        open();
        EXPECT_TRUE(checked);
        Settle(100);
    }
};

TEST_F(FramesOnX, MainWindowStoredOnALargerScreenIsRestoredWhollyOnThisOne) {
    Start("0,0,1600,1200,3");
    ASSERT_TRUE(WaitFor([this] { return frame_->isMaximized(); }));
    frame_->showNormal();
    // However late the manager answers the restore: until the frame it gives has been fitted.
    ASSERT_TRUE(
        WaitFor([this] { return !frame_->isMaximized() && !frame_->FrameFitPending(); }, 60000));
    ExpectWhollyOnScreen();
    Shot("main_restored");
}

TEST_F(FramesOnX, MainWindowStoredWhollyOnTheScreenOpensWhereItWas) {
    Start("100,80,900,680,1");
    ASSERT_TRUE(WaitFor([this] { return frame_->frameGeometry() != frame_->geometry(); }));
    Settle(300);
    WaitFor([this] { return frame_->geometry() == QRect(100, 80, 800, 600); });
    EXPECT_FALSE(frame_->isMaximized());
    EXPECT_EQ(frame_->geometry(), QRect(100, 80, 800, 600));
    ExpectWhollyOnScreen();
}

TEST_F(FramesOnX, DialogsSheetsAndMessageBoxesAreFixedForTheWindowManager) {
    Start("");
    CheckModal("system_settings", [this] { frame_->Router().Route(shell::ID_SYSTEM_SETTINGS); });
    CheckModal("alias_settings", [this] { frame_->Router().Route(shell::ID_ALIAS_SETTINGS); });
    CheckModal("about", [this] { frame_->Router().Route(shell::ID_APP_ABOUT); });
    ui::InstallQtPresenter();
    CheckModal("message_box", [this] {
        win::MessageBox(ui::HandleOf(frame_), "Are you sure you want to exit now?", "Information",
                        win::MB_YESNO | win::MB_ICONQUESTION);
    });
    win::SetPresenter(&presenter_);
}

TEST_F(FramesOnX, APanelsWindowMenuOffersNeitherSizeNorMaximise) {
    Start("");
    ASSERT_TRUE(frame_->Router().Route(shell::ID_CAPTURE_PANEL));
    Settle(300);
    WaitFor([this] { return frame_->MdiArea()->activeSubWindow() != nullptr; });
    auto* panel = frame_->MdiArea()->activeSubWindow();
    ASSERT_NE(panel, nullptr);
    panel->showSystemMenu();
    Settle(100);
    QMenu* menu = panel->systemMenu();
    ASSERT_NE(menu, nullptr);
    bool moveOffered = false;
    for (QAction* action : menu->actions()) {
        const QString text = action->text().remove('&');
        SCOPED_TRACE(text.toStdString());
        if (text == "Size" || text == "Maximize") {
            EXPECT_FALSE(action->isVisible() && action->isEnabled());
        }
        moveOffered = moveOffered || (text == "Move" && action->isVisible());
    }
    EXPECT_TRUE(moveOffered);
    Shot("panel_window_menu");
    menu->close();
}

}  // namespace
