#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "win/ui.h"

namespace win_testing {

// Records every box and file dialog, and answers from queues the test fills. An empty queue
// answers with the box's default button or a cancelled file dialog. Installs itself for its
// lifetime.
class ScriptedPresenter : public win::Presenter {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        win::UINT type = 0;
    };

    ScriptedPresenter();
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    int messageBox(win::HWND owner, const std::string& text, const std::string& caption,
                   win::UINT type) override;
    bool chooseFile(win::FileDialogRequest& request) override;
    void pumpEvents(int maxMessages) override;
    // Records the target; opens it when the test queued true (an empty queue: nothing opens).
    bool openTarget(const std::string& target) override;

    void queueAnswer(int button);
    // The next file dialog returns this path (an empty path: the dialog is cancelled).
    void queueFile(std::string path);
    void queueOpenResult(bool opened);
    std::vector<std::string> openedTargets() const;

    std::vector<Shown> shown() const;
    std::vector<win::FileDialogRequest> fileDialogs() const;
    int pumpCalls() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
    std::vector<win::FileDialogRequest> fileDialogs_;
    std::deque<int> answers_;
    std::deque<std::string> files_;
    std::deque<bool> openResults_;
    std::vector<std::string> targets_;
    int pumpCalls_ = 0;
    win::Presenter* previous_ = nullptr;
};

}  // namespace win_testing
