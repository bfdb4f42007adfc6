#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace win_testing {

// A user of the test's own, unprivileged, made with useradd and removed with userdel when it
// ends: the other person on the machine that tests of the program run as root play against.
// Needs root; throws std::runtime_error when the user cannot be made.
class SecondUser {
  public:
    SecondUser();
    ~SecondUser();
    SecondUser(const SecondUser&) = delete;
    SecondUser& operator=(const SecondUser&) = delete;

    const std::string& name() const { return name_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

    // Makes `path` (a link itself when it is one) this user's, as if the user had made it.
    void Own(const std::filesystem::path& path) const;

  private:
    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// A child process of `user`'s that exchanges each pair of entries (renameat2 with
// RENAME_EXCHANGE) over and over until the object ends: the other user racing, in the folders
// they may change, what the process runs meanwhile. Needs root.
class Exchanger {
  public:
    using Pairs = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;
    Exchanger(const SecondUser& user, Pairs pairs);
    ~Exchanger();
    Exchanger(const Exchanger&) = delete;
    Exchanger& operator=(const Exchanger&) = delete;

    // Stops the child and puts every pair back as it was at the start.
    void Stop();

  private:
    Pairs pairs_;
    pid_t child_ = -1;
};

// What a child process that ran as another user ended with.
struct RunAsResult {
    int status = -1;  // the exit status, or -1 when the child did not end by itself
    std::string err;  // what it wrote on standard error
};

// Runs `body` in a child process that is `user` (their ids, no other groups) and ends it with
// body's result. The child is a fork of the test: call it while the test runs no other thread.
// Needs root.
RunAsResult RunAs(const SecondUser& user, const std::function<int()>& body);

// Makes `folder` shared the way /tmp is: sticky, and anyone may write it (1777).
void MakeShared(const std::filesystem::path& folder);

}  // namespace win_testing
