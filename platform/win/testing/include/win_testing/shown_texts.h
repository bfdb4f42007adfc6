#pragma once

#include <string>
#include <vector>

#include "win_testing/scripted_presenter.h"

// The texts of the boxes the presenter has shown so far.
inline std::vector<std::string> ShownTexts(const win_testing::ScriptedPresenter& presenter) {
    std::vector<std::string> texts;
    for (const auto& box : presenter.shown())
        texts.push_back(box.text);
    return texts;
}

// The same, forgetting them, so that the next call gives only the boxes shown after it.
inline std::vector<std::string> TakeShown(win_testing::ScriptedPresenter& presenter) {
    std::vector<std::string> texts = ShownTexts(presenter);
    presenter.clear();
    return texts;
}
