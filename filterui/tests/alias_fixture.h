#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "filterui/alias.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

// A scratch installation folder with info/ and tmp/, made the program's folder for the test,
// with empty lists before and after.
class AliasFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root() / "info");
        std::filesystem::create_directories(root() / "tmp");
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(root());
        ReleaseAll();
    }
    void TearDown() override {
        ReleaseAll();
        std::filesystem::current_path(saved_);
    }

    static void ReleaseAll() {
        ReleaseStationInfo();
        ReleaseProtocolInfo();
        ReleaseIpInfo();
        ReleaseIp6Info();
        ReleasePortInfo();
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

    // The texts of the boxes shown so far.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter_.shown())
            texts.push_back(box.text);
        return texts;
    }

    win_testing::TempDir folder_;
    win_testing::ScriptedPresenter presenter_;
    std::filesystem::path saved_;
};
