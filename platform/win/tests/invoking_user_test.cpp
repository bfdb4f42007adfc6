#include "win/invoking_user.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "win_testing/build_folder.h"
#include "win_testing/second_user.h"
#include "win_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCaptureRights = (1ull << CAP_NET_RAW) | (1ull << CAP_SYS_NICE);

// The home of the user's password entry, theirs and closed to others, as useradd would make it;
// removed with what is in it.
class Home {
  public:
    explicit Home(const win_testing::SecondUser& user) {
        const passwd* entry = ::getpwnam(user.name().c_str());
        if (!entry)
            throw std::runtime_error("no entry for " + user.name());
        path_ = entry->pw_dir;
        fs::create_directories(path_);
        ::chmod(path_.c_str(), 0700);
        user.Own(path_);
    }
    ~Home() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

struct ProbeRun {
    int status = -1;
    std::string out;
    std::string err;
    // The report's lines by their first word ("uid", "CapEff:", "env HOME", ...).
    std::map<std::string, std::string> facts;
};

std::map<std::string, std::string> Facts(const std::string& out) {
    std::map<std::string, std::string> facts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::string key = line.substr(0, line.find_first_of(" \t"));
        std::string value = line.size() > key.size() ? line.substr(key.size() + 1) : "";
        if (key == "env") {
            key += " " + value.substr(0, value.find('='));
            value = value.substr(value.find('=') + 1);
        } else if (key == "unset") {
            key += " " + value;
        }
        facts[key] = value;
    }
    return facts;
}

// The probe started as sudo starts a program: by root, with `environment` alone, with the
// variables named in `report` reported. `withoutRight` leaves a right out of what root may hold.
ProbeRun StartProbe(const std::vector<std::string>& environment,
                    const std::vector<std::string>& report = {}, int withoutRight = -1) {
    const std::string probe = win_testing::BuildPath("bin/tw_person_probe");
    std::vector<std::string> args = {probe};
    args.insert(args.end(), report.begin(), report.end());
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (withoutRight >= 0 && ::prctl(PR_CAPBSET_DROP, withoutRight, 0, 0, 0) != 0)
            ::_exit(126);
        ::execve(probe.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProbeRun run;
    run.out = ReadAll(out[0]);
    run.err = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.facts = Facts(run.out);
    return run;
}

uint64_t Rights(const ProbeRun& run, const std::string& set) {
    const auto found = run.facts.find(set + ":");
    return found == run.facts.end() ? ~0ull : std::stoull(found->second, nullptr, 16);
}

// Everything below `folder`, itself included, that is not `uid`'s.
std::vector<std::string> NotOwnedBy(const fs::path& folder, uid_t uid) {
    std::vector<std::string> others;
    const auto check = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || info.st_uid != uid)
            others.push_back(path.string());
    };
    check(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        check(entry.path());
    return others;
}

uid_t UnusedUid() {
    uid_t uid = 2000000000;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

// What plain sudo and sudo -E hand over, with what the caller chose to make the program load.
TEST(InvokingUser, ThroughSudoTheProgramIsItsPersonsWithOnlyTheCaptureRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    win_testing::SecondUser user;
    Home home(user);
    win_testing::TempDir callers;
    const std::string theirs = callers.path().string();
    const std::vector<std::string> environment = {
        "SUDO_UID=" + std::to_string(user.uid()),
        "SUDO_GID=" + std::to_string(user.gid()),
        "SUDO_USER=" + user.name(),
        "HOME=" + theirs,
        "USER=root",
        "LOGNAME=root",
        "XDG_CONFIG_HOME=" + theirs + "/config",
        "QT_PLUGIN_PATH=" + theirs + "/qp",
        "QT_QPA_GENERIC_PLUGINS=evil",
        "QT_QPA_PLATFORMTHEME=gtk3",
        "GTK_MODULES=evil",
        "LIBGL_DRIVERS_PATH=" + theirs,
        "GCONV_PATH=" + theirs,
        "BROWSER=" + theirs + "/browser",
        "LD_LIBRARY_PATH=" + theirs + "/lib",
        "DISPLAY=:99",
        "TZ=UTC",
    };
    const std::vector<std::string> dropped = {
        "XDG_CONFIG_HOME",      "QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS",
        "QT_QPA_PLATFORMTHEME", "GTK_MODULES",    "LIBGL_DRIVERS_PATH",
        "GCONV_PATH",           "BROWSER",        "LD_LIBRARY_PATH"};
    std::vector<std::string> report = {"HOME", "USER", "LOGNAME", "DISPLAY", "TZ"};
    report.insert(report.end(), dropped.begin(), dropped.end());

    const ProbeRun run = StartProbe(environment, report);

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tw_person_probe: started through sudo by " + user.name() + "; running as " +
                           user.name() + ", not as root, with only CAP_NET_RAW and CAP_SYS_NICE\n");
    const std::string uid = std::to_string(user.uid()), gid = std::to_string(user.gid());
    EXPECT_EQ(run.facts.at("uid"), uid + " " + uid + " " + uid);
    EXPECT_EQ(run.facts.at("gid"), gid + " " + gid + " " + gid);
    EXPECT_EQ(run.facts.at("groups"), gid) << "root's groups are left";
    EXPECT_EQ(Rights(run, "CapPrm"), kCaptureRights);
    EXPECT_EQ(Rights(run, "CapEff"), kCaptureRights);
    EXPECT_EQ(Rights(run, "CapInh"), 0u);
    EXPECT_EQ(Rights(run, "CapAmb"), 0u);
    EXPECT_EQ(run.facts.at("env HOME"), home.path().string());
    EXPECT_EQ(run.facts.at("env USER"), user.name());
    EXPECT_EQ(run.facts.at("env LOGNAME"), user.name());
    EXPECT_EQ(run.facts.at("env DISPLAY"), ":99") << "what the windows need stays";
    EXPECT_EQ(run.facts.at("env TZ"), "UTC");
    for (const std::string& name : dropped)
        EXPECT_TRUE(run.facts.contains("unset " + name)) << name;

    // The registry and the lock are made in the person's home, by the person.
    EXPECT_EQ(run.facts.at("registry"), "0");
    EXPECT_EQ(run.facts.at("lock"), "0");
    EXPECT_TRUE(fs::exists(home.path() / ".config/tarnwick/registry/HKEY_LOCAL_MACHINE.twreg"));
    EXPECT_EQ(NotOwnedBy(home.path(), user.uid()), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(callers.path())) << "nothing is made where the caller pointed";
}

// A start that cannot end as the person ends before anything else is done: never on as root,
// nor half the person. Root for root, and a user named by pkexec, go on.
TEST(InvokingUser, AStartThatCannotBecomeThePersonWholeEndsAtOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    win_testing::SecondUser user;
    Home home(user);
    const std::string uid = std::to_string(user.uid()), gid = std::to_string(user.gid());
    const std::string name = user.name();
    const std::string ids = uid + " " + uid + " " + uid;
    const struct {
        const char* what;
        std::vector<std::string> environment;
        int withoutRight;
        std::string said;  // a part of the line on standard error; none when empty
        bool started;
        std::string uids;
    } cases[] = {
        {"a user id that is none",
         {"SUDO_UID=12ab", "SUDO_GID=" + gid},
         -1,
         "started through sudo, but SUDO_UID (12ab) is no user id; not started",
         false,
         ""},
        {"a group id that is none",
         {"SUDO_UID=" + uid, "SUDO_GID=-1"},
         -1,
         "started through sudo, but SUDO_GID (-1) is no group id; not started",
         false,
         ""},
        {"a user with no password entry",
         {"SUDO_UID=" + std::to_string(UnusedUid())},
         -1,
         "who has no password entry; not started",
         false,
         ""},
        {"groups that cannot be set",
         {"SUDO_UID=" + uid, "SUDO_GID=" + gid},
         CAP_SETGID,
         "; cannot run as " + name + " (initgroups: Operation not permitted); not started",
         false,
         ""},
        {"a user id that cannot be set once the groups are",
         {"SUDO_UID=" + uid, "SUDO_GID=" + gid},
         CAP_SETUID,
         "; cannot run as " + name + " (setresuid: Operation not permitted); not started",
         false,
         ""},
        {"root for root", {"SUDO_UID=0", "SUDO_GID=0"}, -1, "", true, "0 0 0"},
        {"a user named by pkexec",
         {"PKEXEC_UID=" + uid},
         -1,
         "started through pkexec by " + name,
         true,
         ids},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeRun run = StartProbe(c.environment, {}, c.withoutRight);
        if (c.said.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (!c.started) {
            EXPECT_EQ(run.status, 3);
            EXPECT_EQ(run.out, "") << "nothing done after";
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.facts.at("uid"), c.uids);
    }
}

}  // namespace
