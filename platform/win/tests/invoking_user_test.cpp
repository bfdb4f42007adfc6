#include "win/invoking_user.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win_testing/build_folder.h"
#include "win_testing/second_user.h"
#include "win_testing/temp_dir.h"
#include "win_testing/user_home.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCaptureRights = (1ull << CAP_NET_RAW) | (1ull << CAP_SYS_NICE);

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

// How the probe is started: as sudo starts a program (by root, with `environment` alone), or as
// a person with rights given by hand, as setpriv does.
class Start {
  public:
    explicit Start(std::vector<std::string> environment = {})
        : environment(std::move(environment)) {}
    Start& reporting(std::vector<std::string> variables) {
        report = std::move(variables);
        return *this;
    }
    Start& without(std::vector<int> rights) {
        withoutRights = std::move(rights);
        return *this;
    }
    Start& from(std::string path) {
        probe = std::move(path);
        return *this;
    }
    Start& as(const win_testing::SecondUser& user, uint64_t rights) {
        person = &user;
        ambient = rights;
        return *this;
    }

    std::vector<std::string> environment;
    std::vector<std::string> report;  // the variables to report
    std::vector<int> withoutRights;   // left out of what root may hold
    std::string probe = win_testing::BuildPath("bin/tw_person_probe");
    const win_testing::SecondUser* person = nullptr;
    uint64_t ambient = 0;
};

// Makes the child `person`, with `ambient` rights of root's carried across execve.
bool BecomeWithAmbientRights(const win_testing::SecondUser& person, uint64_t ambient) {
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(person.gid(), person.gid(), person.gid()) != 0 ||
        ::setresuid(person.uid(), person.uid(), person.uid()) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[0].permitted = data[0].effective = data[0].inheritable = static_cast<uint32_t>(ambient);
    if (::syscall(SYS_capset, &header, data) != 0)
        return false;
    for (int right = 0; right < 32; ++right)
        if ((ambient >> right & 1) && ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, right, 0, 0))
            return false;
    return true;
}

ProbeRun StartProbe(const Start& start) {
    std::vector<std::string> args = {start.probe};
    args.insert(args.end(), start.report.begin(), start.report.end());
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : start.environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (const int right : start.withoutRights)
            if (::prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0)
                ::_exit(126);
        if (start.person && !BecomeWithAmbientRights(*start.person, start.ambient))
            ::_exit(125);
        ::execve(start.probe.c_str(), argv.data(), envp.data());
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

// Whether the process is gone (a zombie that nobody reaps counts as gone), waiting for it a
// while: it ends on its own once its channel closes.
bool Ended(const std::string& pid) {
    for (int look = 0; look < 1000; ++look) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t name = text.rfind(')');
        if (!stat || name == std::string::npos || text.compare(name, 3, ") Z") == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

uint64_t RootsCaptureRights() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    ::syscall(SYS_capget, &header, data);
    return data[0].permitted & kCaptureRights;
}

uid_t UnusedUid() {
    uid_t uid = 2000000000;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

// What plain sudo and sudo -E hand over, with what the caller chose to make the program load:
// the windows' process holds no right, so what the person's variables load is theirs to load.
TEST(InvokingUser, ThroughSudoTheProgramIsItsPersonsWithNoRightsAndItsKeeperHoldsTheCaptures) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    win_testing::SecondUser user;
    win_testing::UserHome home(user);
    win_testing::TempDir callers;
    const std::string theirs = callers.path().string();
    const std::vector<std::string> kept = {
        "QT_PLUGIN_PATH=" + theirs + "/qp",
        "QT_QPA_PLATFORM=wayland",
        "QT_QPA_PLATFORMTHEME=gtk3",
        "GTK_MODULES=theirs",
        "LIBGL_DRIVERS_PATH=" + theirs,
        "GCONV_PATH=" + theirs,
        "BROWSER=" + theirs + "/browser",
        "LD_LIBRARY_PATH=" + theirs + "/lib",
        "DISPLAY=:99",
        "TZ=UTC",
    };
    std::vector<std::string> environment = {
        "SUDO_UID=" + std::to_string(user.uid()),
        "SUDO_GID=" + std::to_string(user.gid()),
        "SUDO_USER=" + user.name(),
        "HOME=" + theirs,
        "USER=root",
        "LOGNAME=root",
        "XDG_CONFIG_HOME=" + theirs + "/config",
    };
    environment.insert(environment.end(), kept.begin(), kept.end());
    std::vector<std::string> report = {"HOME", "USER", "LOGNAME", "XDG_CONFIG_HOME"};
    for (const std::string& variable : kept)
        report.push_back(variable.substr(0, variable.find('=')));

    const ProbeRun run = StartProbe(Start(environment).reporting(report));

    ASSERT_EQ(run.status, 0) << run.err;
    const uint64_t roots = RootsCaptureRights();
    EXPECT_EQ(run.err, "tw_person_probe: started through sudo by " + user.name() + "; running as " +
                           user.name() +
                           ", not as root, with no rights; tarnwick-keeper keeps CAP_NET_RAW and "
                           "CAP_SYS_NICE\n");
    const std::string uid = std::to_string(user.uid()), gid = std::to_string(user.gid());
    EXPECT_EQ(run.facts.at("uid"), uid + " " + uid + " " + uid);
    EXPECT_EQ(run.facts.at("gid"), gid + " " + gid + " " + gid);
    EXPECT_EQ(run.facts.at("groups"), gid) << "root's groups are left";
    for (const char* set : {"CapPrm", "CapEff", "CapInh", "CapAmb"})
        EXPECT_EQ(Rights(run, set), 0u) << set;
    EXPECT_EQ(run.facts.at("own-packet-socket"), std::strerror(EPERM));
    // The keeper is the person's too, with the capture's rights of root's and no way to hand
    // them on; the capture gets its sockets and priorities through it.
    EXPECT_EQ(run.facts.at("keeper-Uid:"), uid + "\t" + uid + "\t" + uid + "\t" + uid);
    EXPECT_EQ(Rights(run, "keeper-CapPrm"), roots);
    EXPECT_EQ(Rights(run, "keeper-CapEff"), roots);
    EXPECT_EQ(Rights(run, "keeper-CapInh"), 0u);
    EXPECT_EQ(Rights(run, "keeper-CapAmb"), 0u);
    EXPECT_EQ(run.facts.at("packet-sockets"), "1");
    EXPECT_EQ(run.facts.at("raised"), "10");
    EXPECT_TRUE(Ended(run.facts.at("keeper"))) << "the keeper ends with the program";

    EXPECT_EQ(run.facts.at("env HOME"), home.path().string());
    EXPECT_EQ(run.facts.at("env USER"), user.name());
    EXPECT_EQ(run.facts.at("env LOGNAME"), user.name());
    EXPECT_TRUE(run.facts.contains("unset XDG_CONFIG_HOME")) << "settings are the person's";
    for (const std::string& variable : kept) {
        const std::string name = variable.substr(0, variable.find('='));
        EXPECT_EQ(run.facts.at("env " + name), variable.substr(name.size() + 1)) << name;
    }

    // The registry and the lock are made in the person's home, by the person.
    EXPECT_EQ(run.facts.at("registry"), "0");
    EXPECT_EQ(run.facts.at("lock"), "0");
    EXPECT_TRUE(fs::exists(home.path() / ".config/tarnwick/registry/HKEY_LOCAL_MACHINE.twreg"));
    EXPECT_EQ(win_testing::NotOwnedBy(home.path(), user.uid()), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(callers.path())) << "nothing is made where the caller pointed";
}

// The keeper holds those of the capture's rights that the start had, and the person's process
// none, whichever root lacks (a container's root may have no CAP_SYS_NICE, or no CAP_NET_RAW);
// a keeper that cannot be started is said in the line, and the program goes on without them.
TEST(InvokingUser, TheKeeperHoldsOnlyTheCaptureRightsTheStartHad) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    if (RootsCaptureRights() != kCaptureRights)
        GTEST_SKIP() << "root here lacks CAP_NET_RAW or CAP_SYS_NICE";
    win_testing::SecondUser user;
    win_testing::UserHome home(user);
    win_testing::TempDir elsewhere;
    const fs::path alone = elsewhere.path() / "tw_person_probe";
    fs::copy_file(win_testing::BuildPath("bin/tw_person_probe"), alone);
    ::chmod(elsewhere.path().c_str(), 0755);
    const std::vector<std::string> sudo = {"SUDO_UID=" + std::to_string(user.uid()),
                                           "SUDO_GID=" + std::to_string(user.gid())};
    const std::string by = "tw_person_probe: started through sudo by " + user.name() +
                           "; running as " + user.name() + ", not as root, with no rights";
    const uint64_t raw = 1ull << CAP_NET_RAW, nice = 1ull << CAP_SYS_NICE;
    const struct {
        const char* what;
        Start start;
        std::string said;
        uint64_t keeps;  // the keeper's rights; none: no keeper
    } cases[] = {
        {"root without CAP_SYS_NICE", Start(sudo).without({CAP_SYS_NICE}),
         by + "; tarnwick-keeper keeps CAP_NET_RAW\n", raw},
        {"root without CAP_NET_RAW", Start(sudo).without({CAP_NET_RAW}),
         by + "; tarnwick-keeper keeps CAP_SYS_NICE\n", nice},
        {"root without either", Start(sudo).without({CAP_NET_RAW, CAP_SYS_NICE}),
         by + " (root has neither CAP_NET_RAW nor CAP_SYS_NICE here)\n", 0},
        {"no keeper beside the program", Start(sudo).from(alone.string()),
         by + "; tarnwick-keeper did not start (" +
             (elsewhere.path() / "tarnwick-keeper").string() + ": " + std::strerror(ENOENT) +
             "), so the capture goes without CAP_NET_RAW and CAP_SYS_NICE\n",
         0},
        {"the person's own start with the rights ambient", Start().as(user, raw | nice), "",
         raw | nice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeRun run = StartProbe(c.start);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.said);
        const std::string uid = std::to_string(user.uid());
        EXPECT_EQ(run.facts.at("uid"), uid + " " + uid + " " + uid);
        for (const char* set : {"CapPrm", "CapEff", "CapInh", "CapAmb"})
            EXPECT_EQ(Rights(run, set), 0u) << set;
        if (c.keeps == 0) {
            EXPECT_EQ(run.facts.at("keeper"), "none");
        } else {
            EXPECT_EQ(Rights(run, "keeper-CapPrm"), c.keeps);
            EXPECT_EQ(Rights(run, "keeper-CapEff"), c.keeps);
        }
        EXPECT_EQ(run.facts.at("packet-sockets"), c.keeps & raw ? "1" : "0");
        EXPECT_EQ(run.facts.at("raised"), c.keeps & nice ? "10" : "0");
    }
}

// A start that cannot end as the person ends before anything else is done: never on as root,
// nor half the person. Root for root, and a user named by pkexec, go on.
TEST(InvokingUser, AStartThatCannotBecomeThePersonWholeEndsAtOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the program as sudo does";
    win_testing::SecondUser user;
    win_testing::UserHome home(user);
    const std::string uid = std::to_string(user.uid()), gid = std::to_string(user.gid());
    const std::string name = user.name();
    const std::string ids = uid + " " + uid + " " + uid;
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::vector<int> withoutRights;
        std::string said;  // a part of the line on standard error; none when empty
        bool started;
        std::string uids;
    } cases[] = {
        {"a user id that is none",
         {"SUDO_UID=12ab", "SUDO_GID=" + gid},
         {},
         "started through sudo, but SUDO_UID (12ab) is no user id; not started",
         false,
         ""},
        {"a group id that is none",
         {"SUDO_UID=" + uid, "SUDO_GID=-1"},
         {},
         "started through sudo, but SUDO_GID (-1) is no group id; not started",
         false,
         ""},
        {"a user with no password entry",
         {"SUDO_UID=" + std::to_string(UnusedUid())},
         {},
         "who has no password entry; not started",
         false,
         ""},
        {"groups that cannot be set",
         {"SUDO_UID=" + uid, "SUDO_GID=" + gid},
         {CAP_SETGID},
         "; cannot run as " + name + " (initgroups: Operation not permitted); not started",
         false,
         ""},
        {"a user id that cannot be set once the groups are",
         {"SUDO_UID=" + uid, "SUDO_GID=" + gid},
         {CAP_SETUID},
         "; cannot run as " + name + " (setresuid: Operation not permitted); not started",
         false,
         ""},
        {"root for root", {"SUDO_UID=0", "SUDO_GID=0"}, {}, "", true, "0 0 0"},
        {"a user named by pkexec",
         {"PKEXEC_UID=" + uid},
         {},
         "started through pkexec by " + name,
         true,
         ids},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeRun run = StartProbe(Start(c.environment).without(c.withoutRights));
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
