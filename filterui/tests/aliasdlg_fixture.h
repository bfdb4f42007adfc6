#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "filterui/alias.h"
#include "win/registry.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

// Runs `drive` on the modal dialog as soon as it is up; a dialog that `drive` leaves open is
// cancelled so that the test never hangs.
inline void WhenModal(std::function<void(QWidget*)> drive) {
    QTimer::singleShot(0, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        drive(modal);
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    });
}

// A scratch installation folder with info/ and tmp/ (named as InstallDir in a scratch registry,
// and current for the test), a recording presenter and empty alias lists before and after.
class AliasDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root() / "info");
        std::filesystem::create_directories(root() / "tmp");
        SetInstallDir(root().string());
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(root());
        ReleaseAll();
    }
    void TearDown() override {
        ReleaseAll();
        std::filesystem::current_path(saved_);
    }

    static void SetInstallDir(const std::string& folder) {
        win::HKEY key = nullptr;
        ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, R"(SOFTWARE\Ostrel\Tarnwick)", 0,
                                      nullptr, 0, win::KEY_SET_VALUE, nullptr, &key, nullptr),
                  win::ERROR_SUCCESS);
        EXPECT_EQ(win::RegSetValueEx(key, "InstallDir", 0, win::REG_SZ,
                                     reinterpret_cast<const win::BYTE*>(folder.c_str()),
                                     static_cast<win::DWORD>(folder.size() + 1)),
                  win::ERROR_SUCCESS);
        win::RegCloseKey(key);
    }

    static void ReleaseAll() {
        ReleaseStationInfo();
        ReleaseProtocolInfo();
        ReleaseIpInfo();
        ReleaseIp6Info();
        ReleasePortInfo();
    }
    static void LoadAll() {
        ASSERT_EQ(LoadStationInfo(), 1);
        ASSERT_EQ(LoadProtocolInfo(), 1);
        ASSERT_EQ(LoadIpInfo(), 1);
        ASSERT_EQ(LoadIp6Info(), 1);
        ASSERT_EQ(LoadPortInfo(), 1);
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path info(const std::string& name) const { return root() / "info" / name; }

    void writeInfo(const std::string& name, const std::string& bytes) const {
        std::ofstream(info(name), std::ios::binary) << bytes;
    }
    std::string readInfo(const std::string& name) const {
        std::ifstream in(info(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> takeShown() {
        std::vector<std::string> texts;
        for (const auto& box : presenter_.shown())
            texts.push_back(box.text);
        presenter_.clear();
        return texts;
    }

    win_testing::RegistrySandbox registry_;
    win_testing::TempDir folder_;
    win_testing::ScriptedPresenter presenter_;
    std::filesystem::path saved_;
};

using Texts = std::vector<std::string>;
