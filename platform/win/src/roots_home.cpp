#include "win/roots_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "folder_walk.h"

namespace win {
namespace {

// Their defaults lie in HOME.
constexpr const char* kHomeFolders[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                        "XDG_STATE_HOME"};
constexpr const char* kRootsRuntimeFolder = "/run/user/0";

std::string RootsHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(0, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && entry.pw_dir && *entry.pw_dir ? entry.pw_dir : "/root";
}

// A folder not made yet is root's when the nearest folder above it that is there is root's
// alone: no one else can make it first.
bool RootMayTake(const std::filesystem::path& folder) {
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        const int error = walk::CheckRootsFolder(at);
        if (error != ENOENT)
            return error == 0;
        if (at == at.parent_path())
            break;
    }
    return false;
}

// A variable set to a folder that root may not take as its own; its text for the line, or empty.
std::string Refused(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || RootMayTake(value))
        return {};
    return std::string(name) + "=" + value;
}

}  // namespace

void UseRootsOwnHome(const char* program) {
    if (::geteuid() != 0)
        return;
    std::string refused;
    const auto note = [&refused](const std::string& text) {
        if (!text.empty())
            refused += (refused.empty() ? "" : " ") + text;
    };
    const std::string home = RootsHome();
    if (const std::string text = Refused("HOME"); !text.empty() && home != std::getenv("HOME")) {
        note(text);
        ::setenv("HOME", home.c_str(), 1);
    }
    for (const char* name : kHomeFolders) {
        if (const std::string text = Refused(name); !text.empty()) {
            note(text);
            ::unsetenv(name);
        }
    }
    std::string runtime;
    if (const std::string text = Refused("XDG_RUNTIME_DIR"); !text.empty()) {
        note(text);
        if (walk::CheckRootsFolder(kRootsRuntimeFolder) == 0) {
            runtime = std::string(" and the runtime folder ") + kRootsRuntimeFolder;
            ::setenv("XDG_RUNTIME_DIR", kRootsRuntimeFolder, 1);
        } else {
            runtime = " and no runtime folder";
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    if (refused.empty())
        return;
    const char* used = std::getenv("HOME");
    std::fprintf(stderr,
                 "%s: run as root, it uses root's own home %s%s instead of %s (folders of another "
                 "user's or that others may write)\n",
                 program, used ? used : home.c_str(), runtime.c_str(), refused.c_str());
}

}  // namespace win
