#include "win_testing/user_home.h"

#include <pwd.h>
#include <sys/stat.h>

#include <stdexcept>

namespace win_testing {

UserHome::UserHome(const SecondUser& user) {
    const passwd* entry = ::getpwnam(user.name().c_str());
    if (!entry || !entry->pw_dir)
        throw std::runtime_error("no entry for " + user.name());
    path_ = entry->pw_dir;
    std::filesystem::create_directories(path_);
    ::chmod(path_.c_str(), 0700);
    user.Own(path_);
}

UserHome::~UserHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NotOwnedBy(const std::filesystem::path& folder, uid_t uid) {
    std::vector<std::string> others;
    const auto check = [&](const std::filesystem::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || info.st_uid != uid)
            others.push_back(path.string());
    };
    check(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        check(entry.path());
    return others;
}

}  // namespace win_testing
