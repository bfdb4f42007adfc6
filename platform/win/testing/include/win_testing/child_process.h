#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace win_testing {

// A program started by the test with exactly the environment it is given, its standard output and
// error collected. Killed, if it still runs, when the object ends.
class ChildProcess {
  public:
    // `inChild` runs in the child before the program starts; false ends the child with status 125.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::function<bool()>& inChild = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads until standard output holds `text`; false when the program ends first, or has not
    // said it within `seconds` (a hang, never a measure: give a loaded machine plenty).
    bool WaitForOutput(const std::string& text, int seconds = 120);
    void Signal(int signal) const;
    // Reads the rest and waits for the end: the exit status, or -1 when a signal ended it.
    int Finish();

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    // Takes what is there within `milliseconds`; false once both pipes have ended.
    bool ReadSome(int milliseconds);

    pid_t child_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    int status_ = -1;
};

}  // namespace win_testing
