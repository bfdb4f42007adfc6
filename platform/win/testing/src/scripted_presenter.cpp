#include "win_testing/scripted_presenter.h"

namespace win_testing {

ScriptedPresenter::ScriptedPresenter() {
    previous_ = win::SetPresenter(this);
}

ScriptedPresenter::~ScriptedPresenter() {
    win::SetPresenter(previous_);
}

int ScriptedPresenter::messageBox(win::HWND, const std::string& text, const std::string& caption,
                                  win::UINT type) {
    std::lock_guard lock(mutex_);
    shown_.push_back({text, caption, type});
    if (!answers_.empty()) {
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    const bool second = (type & win::MB_DEFBUTTON2) != 0;
    switch (type & win::MB_TYPEMASK) {
        case win::MB_YESNO:
        case win::MB_YESNOCANCEL:
            return second ? win::IDNO : win::IDYES;
        case win::MB_OKCANCEL:
            return second ? win::IDCANCEL : win::IDOK;
        default:
            return win::IDOK;
    }
}

bool ScriptedPresenter::chooseFile(win::FileDialogRequest& request) {
    std::lock_guard lock(mutex_);
    fileDialogs_.push_back(request);
    if (files_.empty())
        return false;
    std::string path = std::move(files_.front());
    files_.pop_front();
    if (path.empty())
        return false;
    request.fileName = std::move(path);
    return true;
}

void ScriptedPresenter::pumpEvents(int) {
    std::lock_guard lock(mutex_);
    ++pumpCalls_;
}

bool ScriptedPresenter::openTarget(const std::string& target) {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
    if (openResults_.empty())
        return false;
    const bool opened = openResults_.front();
    openResults_.pop_front();
    return opened;
}

void ScriptedPresenter::queueOpenResult(bool opened) {
    std::lock_guard lock(mutex_);
    openResults_.push_back(opened);
}

std::vector<std::string> ScriptedPresenter::openedTargets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void ScriptedPresenter::queueAnswer(int button) {
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
}

void ScriptedPresenter::queueFile(std::string path) {
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(path));
}

std::vector<ScriptedPresenter::Shown> ScriptedPresenter::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<win::FileDialogRequest> ScriptedPresenter::fileDialogs() const {
    std::lock_guard lock(mutex_);
    return fileDialogs_;
}

int ScriptedPresenter::pumpCalls() const {
    std::lock_guard lock(mutex_);
    return pumpCalls_;
}

void ScriptedPresenter::clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
    fileDialogs_.clear();
    answers_.clear();
    files_.clear();
    openResults_.clear();
    targets_.clear();
    pumpCalls_ = 0;
}

}  // namespace win_testing
