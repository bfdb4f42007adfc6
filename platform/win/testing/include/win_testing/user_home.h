#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "win_testing/second_user.h"

namespace win_testing {

// The home of the user's password entry, theirs and closed to others, as useradd would make it;
// removed with what is in it.
class UserHome {
  public:
    explicit UserHome(const SecondUser& user);
    ~UserHome();
    UserHome(const UserHome&) = delete;
    UserHome& operator=(const UserHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Everything below `folder`, itself included, that is not `uid`'s.
std::vector<std::string> NotOwnedBy(const std::filesystem::path& folder, uid_t uid);

}  // namespace win_testing
