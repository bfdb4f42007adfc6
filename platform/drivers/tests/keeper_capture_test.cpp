#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drivers_testing/veth_pair.h"
#include "win_testing/build_folder.h"
#include "win_testing/second_user.h"

namespace {

// The capture probe's lines by their first word, and how it ended.
struct ProbeRun {
    int status = -1;
    std::map<std::string, std::string> facts;
};

// Started as sudo starts the program, inside the test's namespace: the keeper it starts is
// there too.
ProbeRun StartInNamespace(const drivers_testing::VethNamespace& space,
                          const win_testing::SecondUser& person) {
    const std::string probe = win_testing::BuildPath("bin/tw_capture_probe");
    const std::string uid = "SUDO_UID=" + std::to_string(person.uid());
    const std::string gid = "SUDO_GID=" + std::to_string(person.gid());
    char* const argv[] = {const_cast<char*>(probe.c_str()),
                          const_cast<char*>(space.first().c_str()),
                          const_cast<char*>(space.second().c_str()), nullptr};
    char* const envp[] = {const_cast<char*>(uid.c_str()), const_cast<char*>(gid.c_str()), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int target = ::open(("/run/netns/" + space.name()).c_str(), O_RDONLY | O_CLOEXEC);
        if (target < 0 || ::setns(target, CLONE_NEWNET) != 0)
            ::_exit(126);
        ::execve(probe.c_str(), argv, envp);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(out[0]);
    ProbeRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    std::istringstream lines(text);
    for (std::string key, value; lines >> key >> value;)
        run.facts[key] = value;
    return run;
}

// The sudo start holds no right, yet its capture and sending work on real interfaces: the
// packet sockets come from its keeper, made in the namespace the program started in.
TEST(KeeperCapture, ASudoStartCapturesAndSendsOnAVethPairThroughItsKeeper) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root, for a namespace of the test's own";
    win_testing::SecondUser person;
    const drivers_testing::VethNamespace space("keeper");
    ASSERT_TRUE(space.ok()) << space.error();

    const ProbeRun run = StartInNamespace(space, person);

    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.facts.at("CapPrm:"), "0000000000000000");
    EXPECT_EQ(run.facts.at("CapEff:"), "0000000000000000");
    EXPECT_EQ(run.facts.at("allowed"), "1") << "the probe that offers real interfaces";
    EXPECT_EQ(run.facts.at("sent"), "1");
    EXPECT_EQ(run.facts.at("received"), "1");
}

}  // namespace
