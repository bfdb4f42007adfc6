#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "win_testing/build_folder.h"
#include "win_testing/child_process.h"
#include "win_testing/second_user.h"
#include "win_testing/temp_dir.h"
#include "win_testing/user_home.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProbe = "tw_roots_home_probe";
const std::vector<std::string> kFolderVariables = {"HOME",           "XDG_CONFIG_HOME",
                                                   "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                   "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void MakeFolder(const fs::path& folder, mode_t mode) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), mode);
}

struct ProbeRun {
    int status = -1;
    std::string out;
    std::string said;  // the probe's own lines on standard error, beside Qt's
    std::map<std::string, std::string> folders;  // each variable's value, or "unset"
};

// Real root, with another user's folders beside its own. The probe runs in a mount namespace
// of its own where root's home and /run are folders of the test's: nothing of the machine's
// root is read or written.
class RootsHome : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to run as root with another user's folders";
        user_ = std::make_unique<win_testing::SecondUser>();
        const passwd* root = ::getpwuid(0);
        ASSERT_NE(root, nullptr);
        rootsHomeName_ = root->pw_dir;
        if (rootsHomeName_ == "/" || !fs::is_directory(rootsHomeName_))
            GTEST_SKIP() << "root's home is no folder of its own to put the test's in place of";
        ::chmod(place_.path().c_str(), 0755);
        MakeFolder(rootsHome(), 0700);
        MakeFolder(run(), 0755);
        MakeFolder(hers(), 0700);
        for (const char* folder : {".config", "runtime", "data", "state"})
            MakeFolder(hers() / folder, 0700);
        MakeFolder(rootsOwn(), 0755);
        MakeFolder(hers() / "roots", 0755);
        MakeFolder(shared(), 01777);
        fs::create_directory_symlink(rootsOwn(), place_.path() / "link");
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(hers()))
            if (entry.path().filename() != "roots")
                user_->Own(entry.path());
        user_->Own(hers());
        user_->Own(place_.path() / "link");
    }

    fs::path rootsHome() const { return place_.path() / "root"; }
    fs::path run() const { return place_.path() / "run"; }
    fs::path hers() const { return place_.path() / "hers"; }
    fs::path rootsOwn() const { return place_.path() / "rootsown"; }
    fs::path shared() const { return place_.path() / "shared"; }

    ProbeRun RunProbe(const std::vector<std::string>& variables, bool rootsRuntime = true) {
        if (rootsRuntime)
            MakeFolder(run() / "user" / "0", 0700);
        else
            fs::remove_all(run() / "user");
        std::vector<std::string> args = {win_testing::BuildPath(std::string("bin/") + kProbe)};
        args.insert(args.end(), kFolderVariables.begin(), kFolderVariables.end());
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                                "TARNWICK_TEST=1"};
        environment.insert(environment.end(), variables.begin(), variables.end());
        const std::string home = rootsHome().string(), runs = run().string();
        const std::string& homeName = rootsHomeName_;
        win_testing::ChildProcess probe(args, environment, [&] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(home.c_str(), homeName.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(runs.c_str(), "/run", nullptr, MS_BIND, nullptr) == 0;
        });
        ProbeRun run;
        run.status = probe.Finish();
        run.out = probe.out();
        std::istringstream err(probe.err());
        for (std::string line; std::getline(err, line);)
            if (line.starts_with(std::string(kProbe) + ":"))
                run.said += line + "\n";
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) {
            if (line.starts_with("env ")) {
                const size_t equals = line.find('=');
                run.folders[line.substr(4, equals - 4)] = line.substr(equals + 1);
            } else if (line.starts_with("unset ")) {
                run.folders[line.substr(6)] = "unset";
            }
        }
        return run;
    }

    win_testing::TempDir place_;
    std::unique_ptr<win_testing::SecondUser> user_;
    std::string rootsHomeName_;
};

#define SKIP_WITHOUT_NAMESPACE(run) \
    if ((run).status == 125)        \
    GTEST_SKIP() << "no mount namespace of the test's own here"

// Each folder variable that is not root's alone gives way to root's own, and the line names
// every one; what is root's stays as it is, even where it is not made yet.
TEST_F(RootsHome, FoldersThatAreNotRootsAloneGiveWayToRootsOwn) {
    const std::string home = rootsHomeName_, her = hers().string();
    const std::string runtime = "/run/user/0";
    using Folders = std::map<std::string, std::string>;
    const Folders rootsOwn = {{"HOME", home},
                              {"XDG_CONFIG_HOME", "unset"},
                              {"XDG_CACHE_HOME", "unset"},
                              {"XDG_DATA_HOME", "unset"},
                              {"XDG_STATE_HOME", "unset"},
                              {"XDG_RUNTIME_DIR", "unset"}};
    const auto with = [&](Folders changed) {
        Folders all = rootsOwn;
        for (const auto& [name, value] : changed)
            all[name] = value;
        return all;
    };
    const struct {
        const char* what;
        std::vector<std::string> variables;
        bool rootsRuntime;
        Folders folders;
        std::string refused;  // the variables the line names; no line when empty
        std::string runtimeSaid;
    } cases[] = {
        {"her home, as su -m keeps it",
         {"HOME=" + her, "XDG_CONFIG_HOME=" + her + "/.config",
          "XDG_RUNTIME_DIR=" + her + "/runtime"},
         true,
         with({{"XDG_RUNTIME_DIR", runtime}}),
         "HOME=" + her + " XDG_CONFIG_HOME=" + her + "/.config XDG_RUNTIME_DIR=" + her + "/runtime",
         " and the runtime folder /run/user/0"},
        {"her runtime folder where root has none",
         {"HOME=" + home, "XDG_RUNTIME_DIR=" + her + "/runtime"},
         false,
         rootsOwn,
         "XDG_RUNTIME_DIR=" + her + "/runtime",
         " and no runtime folder"},
        {"root's folder reached through a link of hers",
         {"HOME=" + (place_.path() / "link").string()},
         true,
         rootsOwn,
         "HOME=" + (place_.path() / "link").string(),
         ""},
        {"root's folder inside hers, and a folder of hers not made yet",
         {"HOME=" + her + "/roots", "XDG_CACHE_HOME=" + her + "/cache"},
         true,
         rootsOwn,
         "HOME=" + her + "/roots XDG_CACHE_HOME=" + her + "/cache",
         ""},
        {"a folder that others may write",
         {"HOME=" + shared().string(), "XDG_DATA_HOME=" + shared().string() + "/data"},
         true,
         rootsOwn,
         "HOME=" + shared().string() + " XDG_DATA_HOME=" + shared().string() + "/data",
         ""},
        {"her XDG folders beside root's home",
         {"HOME=" + home, "XDG_DATA_HOME=" + her + "/data", "XDG_STATE_HOME=" + her + "/state"},
         true,
         rootsOwn,
         "XDG_DATA_HOME=" + her + "/data XDG_STATE_HOME=" + her + "/state",
         ""},
        {"root's own folders, one not made yet",
         {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CACHE_HOME=" + home + "/c",
          "XDG_RUNTIME_DIR=" + runtime},
         true,
         with({{"XDG_CONFIG_HOME", home + "/.config"},
               {"XDG_CACHE_HOME", home + "/c"},
               {"XDG_RUNTIME_DIR", runtime}}),
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeRun run = RunProbe(c.variables, c.rootsRuntime);
        SKIP_WITHOUT_NAMESPACE(run);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.folders, c.folders);
        EXPECT_EQ(run.said, c.refused.empty()
                                ? ""
                                : std::string(kProbe) + ": run as root, it uses root's own home " +
                                      home + c.runtimeSaid + " instead of " + c.refused +
                                      " (folders of another user's or that others may write)\n");
        EXPECT_EQ(win_testing::NotOwnedBy(hers(), user_->uid()),
                  std::vector<std::string>{hers() / "roots"});
    }
}

// The file dialog's state, which Qt keeps in ~/.config/QtProject.conf, lands in root's own home:
// a link of hers there, to a file of root's, changes nothing.
TEST_F(RootsHome, TheFileDialogKeepsItsStateInRootsOwnHome) {
    const fs::path secret = rootsOwn() / "secret";
    std::ofstream(secret) << "root's alone\n";
    ::chmod(secret.c_str(), 0600);
    const fs::path herLink = hers() / ".config" / "QtProject.conf";
    fs::create_symlink(secret, herLink);
    user_->Own(herLink);

    const ProbeRun run = RunProbe({"HOME=" + hers().string()});

    SKIP_WITHOUT_NAMESPACE(run);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("dialog left\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadAll(secret), "root's alone\n");
    struct stat info {};
    ASSERT_EQ(::stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(fs::read_symlink(herLink), secret);
    EXPECT_EQ(win_testing::NotOwnedBy(hers(), user_->uid()),
              std::vector<std::string>{hers() / "roots"});
    EXPECT_NE(ReadAll(rootsHome() / ".config" / "QtProject.conf").find("[FileDialog]"),
              std::string::npos);
}

}  // namespace
