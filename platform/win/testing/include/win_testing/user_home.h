#pragma once

#include <filesystem>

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

}  // namespace win_testing
