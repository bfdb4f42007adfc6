#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aliasdb/alias_api.h"
#include "win/error.h"
#include "win/registry.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/shown_texts.h"
#include "win_testing/temp_dir.h"

// Names `folder` as the product's InstallDir in the registry.
inline void SetInstallDir(const std::string& folder) {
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

// A scratch installation folder with info/ and tmp/, named as InstallDir in a scratch registry,
// with empty lists before and after.
class AliasFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root() / "info");
        std::filesystem::create_directories(root() / "tmp");
        SetInstallDir(root().string());
        ReleaseAll();
        ForgetHeaders();
    }
    void TearDown() override { ReleaseAll(); }

    static void ReleaseAll() {
        tw::alias::ReleaseStationInfo();
        tw::alias::ReleaseProtocolInfo();
        tw::alias::ReleaseIpInfo();
        tw::alias::ReleaseIp6Info();
        tw::alias::ReleasePortInfo();
    }

    // The lists keep the header of the last file read for the whole run; an empty file read
    // whole leaves them empty, as at start-up, so that no test sees another's sort column.
    void ForgetHeaders() const {
        for (const char* name :
             {"~Station.inf", "~Protocol.inf", "~Ip.inf", "~Ip6.inf", "~Port.inf"}) {
            writeInfo(name, "");
        }
        auto& lists = tw::alias::Aliases();
        EXPECT_EQ(lists.stations.reload() + lists.protocols.reload() + lists.ips.reload() +
                      lists.ip6s.reload() + lists.ports.reload(),
                  5);
        for (const auto& item : std::filesystem::directory_iterator(root() / "info"))
            std::filesystem::remove(item.path());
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

    std::vector<std::string> shownTexts() const { return ShownTexts(presenter_); }

    win_testing::RegistrySandbox registry_;
    win_testing::TempDir folder_;
    win_testing::ScriptedPresenter presenter_;
};
