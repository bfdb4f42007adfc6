#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aliasdb/alias_store.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/shown_texts.h"

// The filter pages read the process-wide alias lists; each test starts and ends with them empty
// and records the boxes it causes.
class FilterDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { EmptyAliases(); }
    void TearDown() override { EmptyAliases(); }

    static void EmptyAliases() {
        auto& store = tw::alias::Aliases();
        store.stations.reset();
        store.protocols.reset();
        store.ips.reset();
        store.ip6s.reset();
        store.ports.reset();
    }

    std::vector<std::string> shownTexts() const { return ShownTexts(presenter_); }

    static constexpr const char* kInvalidData = "Invalid data.";
    static constexpr const char* kInvalidPattern = "Invalid packet pattern.";

    win_testing::ScriptedPresenter presenter_;
};
