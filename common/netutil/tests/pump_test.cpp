#include "netutil/pump.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/ui.h"

namespace {

class RecordingPump : public win::Presenter {
  public:
    RecordingPump() : previous_(win::SetPresenter(this)) {}
    ~RecordingPump() override { win::SetPresenter(previous_); }

    int messageBox(win::HWND, const std::string&, const std::string&, win::UINT) override {
        return win::IDOK;
    }
    bool chooseFile(win::FileDialogRequest&) override { return false; }
    void pumpEvents(int maxMessages) override { calls.push_back(maxMessages); }

    std::vector<int> calls;

  private:
    win::Presenter* previous_;
};

TEST(DspDelay, DispatchesUpToOneHundredMessages) {
    RecordingPump pump;
    DspDelay();
    EXPECT_EQ(pump.calls, std::vector<int>{100});
}

TEST(DspDelay, DoesNothingWithoutAPump) {
    win::Presenter* previous = win::SetPresenter(nullptr);
    DspDelay();
    win::SetPresenter(previous);
}

}  // namespace
