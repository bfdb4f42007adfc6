#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "win_testing/build_folder.h"
#include "win_testing/second_user.h"
#include "win_testing/user_home.h"

namespace {

namespace fs = std::filesystem;

// The program started as sudo starts it; its exit status, or -1 when a signal ended it.
int StartThroughSudo(const win_testing::SecondUser& user, const std::vector<std::string>& args) {
    std::vector<std::string> all = {win_testing::BuildPath("bin/Tarnwick")};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string uid = "SUDO_UID=" + std::to_string(user.uid());
    std::string gid = "SUDO_GID=" + std::to_string(user.gid());
    char* const envp[] = {uid.data(), gid.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> Lines(const fs::path& file) {
    std::map<std::string, std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t cut = line.find_first_of(" \t");
        lines[line.substr(0, cut)] = cut == std::string::npos ? "" : line.substr(cut + 1);
    }
    return lines;
}

// `sudo Tarnwick -platformpluginpath ~/dir -platform NAME` loads the person's plugin into a
// process that holds no right: it cannot open a packet socket, nor hand a right on.
TEST(ProgramRights, APluginGivenOnTheCommandLineRunsWithoutRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    win_testing::SecondUser user;
    win_testing::UserHome home(user);
    const fs::path plugins = home.path() / "plugins";
    fs::create_directories(plugins);
    const fs::path plugin = plugins / "libtw_rights_platform.so";
    fs::copy_file(win_testing::BuildPath("rights-platform/libtw_rights_platform.so"), plugin);
    user.Own(plugins);
    user.Own(plugin);

    StartThroughSudo(user, {"-platformpluginpath", plugins.string(), "-platform", "twrights"});

    const auto lines = Lines(home.path() / "plugin-rights");
    ASSERT_TRUE(lines.contains("CapEff:")) << "the plugin was not loaded";
    const std::string uid = std::to_string(user.uid());
    EXPECT_EQ(lines.at("Uid:"), uid + "\t" + uid + "\t" + uid + "\t" + uid);
    for (const char* set : {"CapPrm:", "CapEff:", "CapInh:", "CapAmb:"})
        EXPECT_EQ(lines.at(set), "0000000000000000") << set;
    EXPECT_EQ(lines.at("packet-socket"), std::strerror(EPERM));
}

}  // namespace
