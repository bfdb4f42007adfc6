#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "win_testing/build_folder.h"
#include "win_testing/child_process.h"
#include "win_testing/second_user.h"
#include "win_testing/temp_dir.h"
#include "win_testing/user_home.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsageLine = "Usage: tarnwick-setup [FOLDER]\n";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// `args` started in `folder` with exactly `environment`.
Ran RunIn(const fs::path& folder, const std::vector<std::string>& args,
          const std::vector<std::string>& environment) {
    const std::string where = folder.string();
    win_testing::ChildProcess child(args, environment, [&] { return ::chdir(where.c_str()) == 0; });
    Ran run;
    run.status = child.Finish();
    run.out = child.out();
    run.err = child.err();
    return run;
}

// Asking for help prints the usage; an option it does not know, or a second folder, is refused
// with the usage and status 2, and nothing is made: never a folder named after the option.
TEST(Setup, HelpPrintsTheUsageAndAnythingElseThatIsNoFolderIsRefused) {
    win_testing::TempDir place;
    const std::string setup = win_testing::BuildPath("bin/tarnwick-setup");
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "HOME=" + (place.path() / "home").string(),
        "TARNWICK_REGISTRY=" + (place.path() / "registry").string(), "TARNWICK_TEST=1"};
    const Ran help = RunIn(place.path(), {setup, "--help"}, environment);
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with(kUsageLine)) << help.out;
    EXPECT_NE(help.out.find("-h, --help"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;  // before the usage on standard error
    } cases[] = {
        {{"-h"}, 0, ""},
        {{"folder", "--help"}, 0, ""},
        {{"--bogus"}, 2, "tarnwick-setup: unknown option --bogus\n"},
        {{"-x", "folder"}, 2, "tarnwick-setup: unknown option -x\n"},
        {{"-"}, 2, "tarnwick-setup: unknown option -\n"},
        {{"one", "two"}, 2, "tarnwick-setup: one folder at most\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = {setup};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran run = RunIn(place.path(), args, environment);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.status == 0 ? help.out : "");
        EXPECT_EQ(run.err, c.status == 0 ? "" : c.said + help.out);
        EXPECT_TRUE(fs::is_empty(place.path())) << "nothing is made";
    }

    const Ran folder = RunIn(place.path(), {setup, "data"}, environment);
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_TRUE(fs::is_directory(place.path() / "data" / "tmp"));
    EXPECT_NE(ReadAll(place.path() / "registry" / "HKEY_LOCAL_MACHINE.twreg")
                  .find("\"InstallDir\" sz \"" + (place.path() / "data").string() + "\""),
              std::string::npos);
}

// What is in a tree: each entry's path, kind, owner, mode and size.
using Listing = std::vector<std::tuple<std::string, int, uid_t, mode_t, off_t>>;

Listing ListTree(const fs::path& tree) {
    Listing listing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        listing.emplace_back(fs::relative(entry.path(), tree).string(), info.st_mode & S_IFMT,
                             info.st_uid, info.st_mode & 07777, info.st_size);
    }
    std::sort(listing.begin(), listing.end());
    return listing;
}

// Everything below `folder`, itself included, that is not `uid`'s.
std::vector<std::string> NotOwnedBy(const fs::path& folder, uid_t uid) {
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != uid)
            others.push_back(entry.path().string());
    }
    return others;
}

// An installation of root's that root has never started, as `cmake --install` leaves it: a
// person's setup and start through sudo work, with everything they write in folders of theirs.
// Set up on the installation itself, as an older setup left it, the start says what to run.
TEST(Setup, APersonSetsUpAndStartsAnInstallationOfRootsThroughSudo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to own the installation and to start as sudo does";
    const fs::path installed = win_testing::BuildFolder() / "e2e-install";
    if (!fs::exists(installed / "bin" / "Tarnwick"))
        GTEST_SKIP() << "no installed tree (the tarnwick_install test makes it)";
    win_testing::TempDir place;
    ::chmod(place.path().c_str(), 0755);
    const fs::path opt = place.path() / "opt";
    fs::copy(installed, opt, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const Listing before = ListTree(opt);
    win_testing::SecondUser user;
    win_testing::UserHome home(user);
    const fs::path runtime = home.path() / "runtime";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    user.Own(runtime);
    const std::vector<std::string> sudo = {"PATH=/usr/bin:/bin",
                                           "SUDO_UID=" + std::to_string(user.uid()),
                                           "SUDO_GID=" + std::to_string(user.gid()),
                                           "SUDO_USER=" + user.name(),
                                           "HOME=/root",
                                           "XDG_RUNTIME_DIR=" + runtime.string(),
                                           "TARNWICK_TEST=1"};
    const std::string setup = (opt / "bin" / "tarnwick-setup").string();
    const std::vector<std::string> program = {(opt / "bin" / "Tarnwick").string(), "-platform",
                                              "offscreen"};

    ASSERT_EQ(RunIn(place.path(), {setup, opt.string()}, sudo).status, 0);
    const Ran refused = RunIn(place.path(), program, sudo);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("drivers: " + opt.string() +
                               "/system/drivers/snare2000.sys cannot be made (Permission denied); "
                               "tarnwick-setup, run without a folder, keeps the data of an "
                               "installation that is not yours in a folder of your own\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Tarnwick Packet Capture Driver must be installed."),
              std::string::npos)
        << refused.err;

    const fs::path data = home.path() / ".local" / "share" / "tarnwick";
    const Ran setUp = RunIn(place.path(), {setup}, sudo);
    ASSERT_EQ(setUp.status, 0) << setUp.err;
    EXPECT_NE(
        setUp.err.find("tarnwick-setup: " + opt.string() +
                       " is not yours; your info, log, tmp and doc are in " + data.string() + "\n"),
        std::string::npos)
        << setUp.err;
    win_testing::ChildProcess started(program, sudo);
    ASSERT_TRUE(started.WaitForOutput("Tarnwick: start-up ended\n")) << started.err();
    started.Signal(SIGTERM);
    EXPECT_EQ(started.Finish(), 0) << started.err();
    EXPECT_EQ(started.err().find("must be installed"), std::string::npos) << started.err();

    EXPECT_EQ(ListTree(opt), before) << "the installation is as root left it";
    EXPECT_EQ(NotOwnedBy(home.path(), user.uid()), std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(data / "bin"), opt / "bin");
    EXPECT_TRUE(fs::is_regular_file(data / "system" / "drivers" / "snare2000.sys"));
    EXPECT_NE(ReadAll(home.path() / ".config/tarnwick/registry/HKEY_LOCAL_MACHINE.twreg")
                  .find("\"InstallDir\" sz \"" + data.string() + "\""),
              std::string::npos);
}

}  // namespace
