#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "core/engine/capture_engine.h"
#include "settingsui/set_env.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

// An engine with two adapters, an installation folder with its info folder, and a sheet over
// a typical record.
class SheetTest : public ::testing::Test {
  protected:
    SheetTest() {
        std::filesystem::create_directory(dir.path() / "info");
        for (const char* name : {"eth0", "eth1"}) {
            auto adapter = std::make_unique<core::AdapterRecord>();
            std::strcpy(adapter->name, name);
            std::strcpy(adapter->description, (std::string("Adapter ") + name).c_str());
            engine.AddAdapter(std::move(adapter));
        }
        std::strcpy(settings.Adapter, "eth0");
        settings.InstallDir = dir.path().string();
        settings.PacketNum = 100;
        std::strcpy(settings.SysEnv, "21101011111");
        settings.EventNum = 300;
        settings.HistoryNum = 30;
        settings.RcvBuf = 2000;
        settings.PreCapNum = 5;
        settings.AftCapNum = 6;
        settings.HdSliceNum = 10u << 20;
        settings.HdCyclic = 1;
    }

    // The sheet, shown on the page at `index` (which is made then).
    CSetEnv& Open(int index = 0) {
        sheet = std::make_unique<CSetEnv>("System Settings", settings, engine);
        sheet->show();
        EXPECT_TRUE(sheet->SetActivePage(index));
        QApplication::processEvents();
        return *sheet;
    }

    template <typename Widget>
    Widget* Control(int control) const {
        auto* widget = sheet->GetActivePage()->findChild<Widget*>(QString::number(control));
        EXPECT_NE(widget, nullptr) << control;
        return widget;
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& shown : presenter.shown())
            texts.push_back(shown.text);
        return texts;
    }

    std::filesystem::path AppFile() const { return dir.path() / "info" / "~apl.inf"; }

    void SaveScreenshot(const char* name) const {
        const std::filesystem::path folder = win_testing::BuildFolder() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sheet->grab().save(QString::fromStdString((folder / name).string())));
    }

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    core::CaptureEngine engine;
    SystemSettings settings;
    std::unique_ptr<CSetEnv> sheet;
};

inline auto RecordFields(const SystemSettings& s) {
    return std::make_tuple(std::string(s.Adapter, sizeof s.Adapter), s.InstallDir, s.PacketNum,
                           std::string(s.SysEnv, sizeof s.SysEnv),
                           std::string(s.Tree, sizeof s.Tree), s.EventNum, s.HistoryNum, s.RcvBuf,
                           s.PreCapNum, s.AftCapNum, s.HdSliceNum, s.HdCyclic, s.WindowLeft,
                           s.WindowTop, s.WindowRight, s.WindowBottom, s.WindowShow);
}

// Runs `action` on the sheet once it is the modal window; a sheet that never shows up fails
// the test, and one the action left open is cancelled so that the test goes on.
inline void WhenSheetModal(std::function<void(CSetEnv&)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        auto* sheet = dynamic_cast<CSetEnv*>(QApplication::activeModalWidget());
        if (!sheet && ++*tries < 1000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!sheet) {
            ADD_FAILURE() << "the sheet never became modal";
            return;
        }
        action(*sheet);
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the sheet was left open";
            sheet->PressCancel();
        }
    });
    timer->start();
}
