#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aliasdb_testing/alias_folder_test.h"
#include "filterui/alias.h"
#include "win_testing/shown_texts.h"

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

// The alias folder of AliasFolderTest, also current for the test.
class AliasDialogTest : public AliasFolderTest {
  protected:
    void SetUp() override {
        AliasFolderTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(root());
    }
    void TearDown() override {
        AliasFolderTest::TearDown();
        std::filesystem::current_path(saved_);
    }

    static void LoadAll() {
        ASSERT_EQ(LoadStationInfo(), 1);
        ASSERT_EQ(LoadProtocolInfo(), 1);
        ASSERT_EQ(LoadIpInfo(), 1);
        ASSERT_EQ(LoadIp6Info(), 1);
        ASSERT_EQ(LoadPortInfo(), 1);
    }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> takeShown() { return TakeShown(presenter_); }

    std::filesystem::path saved_;
};

using Texts = std::vector<std::string>;
