#include "win/invoking_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "caller_environment.h"
#include "capabilities.h"
#include "keeper_start.h"

namespace win {
namespace {

// Whom the tool that started the program as root says it started it for.
struct Request {
    const char* tool;
    const char* uidVariable;
    std::string uid;
    const char* gidVariable = nullptr;
    std::string gid;
};

std::optional<Request> RequestOfTheCaller() {
    if (const char* uid = std::getenv("SUDO_UID"); uid && *uid) {
        Request request{"sudo", "SUDO_UID", uid, nullptr, {}};
        if (const char* gid = std::getenv("SUDO_GID"); gid && *gid) {
            request.gidVariable = "SUDO_GID";
            request.gid = gid;
        }
        return request;
    }
    if (const char* uid = std::getenv("PKEXEC_UID"); uid && *uid)
        return Request{"pkexec", "PKEXEC_UID", uid, nullptr, {}};
    return std::nullopt;
}

// Decimal digits alone, and not the -1 that the set*id calls read as "leave unchanged".
std::optional<uint32_t> ParseId(const std::string& text) {
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value == UINT32_MAX)
        return std::nullopt;
    return value;
}

struct Person {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;
    std::string home;
};

std::optional<Person> PersonOf(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !entry.pw_name || !entry.pw_dir)
        return std::nullopt;
    return Person{uid, entry.pw_gid, entry.pw_name, entry.pw_dir};
}

// Each step in the order the kernel allows it: groups and group id while the user id may still
// change them, the rights kept across the change of user id. With inheritable rights none, the
// kernel leaves no ambient ones. The failed step, or nullptr.
const char* Become(const Person& person, uint64_t rights) {
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0)
        return "PR_SET_KEEPCAPS";
    if (::initgroups(person.name.c_str(), person.gid) != 0)
        return "initgroups";
    if (::setresgid(person.gid, person.gid, person.gid) != 0)
        return "setresgid";
    if (::setresuid(person.uid, person.uid, person.uid) != 0)
        return "setresuid";
    if (!SetRights(rights))
        return "capset";
    if (::prctl(PR_SET_KEEPCAPS, 0, 0, 0, 0) != 0)
        return "PR_SET_KEEPCAPS";
    return nullptr;
}

StartedAs Refuse(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s; not started\n", program, why.c_str());
    return StartedAs::kRefused;
}

// What the windows' process holds once the rights went to the keeper, for the line said.
std::string HandOver(uint64_t rights) {
    if (!rights)
        return ", with no rights (root has neither CAP_NET_RAW nor CAP_SYS_NICE here)";
    const KeeperStart keeper = StartRightsKeeper(rights);
    if (!keeper.failure.empty())
        return ", with no rights; tarnwick-keeper did not start (" + keeper.failure +
               "), so the capture goes without " + CaptureRightsNames(rights);
    return ", with no rights; tarnwick-keeper keeps " + CaptureRightsNames(keeper.rights);
}

// A person's own start with the capture's rights given by hand (ambient, as setpriv gives them).
void HandOverPersonsOwn(const char* program, uint64_t rights) {
    if (!rights)
        return;
    const KeeperStart keeper = StartRightsKeeper(rights);
    if (!keeper.failure.empty())
        std::fprintf(stderr, "%s: tarnwick-keeper did not start (%s); going on without %s\n",
                     program, keeper.failure.c_str(), CaptureRightsNames(rights).c_str());
}

}  // namespace

StartedAs RunAsInvokingUser(const char* program, KeptRights kept) {
    const uint64_t wanted = kept == KeptRights::kCapture ? kCaptureRights : 0;
    if (::getuid() != 0) {
        HandOverPersonsOwn(program, PermittedRights() & wanted);
        return StartedAs::kItself;
    }
    const std::optional<Request> request = RequestOfTheCaller();
    if (!request)
        return StartedAs::kItself;
    const std::string started = std::string("started through ") + request->tool;
    const std::optional<uint32_t> uid = ParseId(request->uid);
    if (!uid)
        return Refuse(program, started + ", but " + request->uidVariable + " (" + request->uid +
                                   ") is no user id");
    if (*uid == 0)
        return StartedAs::kItself;
    std::optional<Person> person = PersonOf(*uid);
    if (!person)
        return Refuse(program,
                      started + " by uid " + std::to_string(*uid) + ", who has no password entry");
    // sudo tells the group the caller had, which may be another than their entry's.
    if (request->gidVariable) {
        const std::optional<uint32_t> gid = ParseId(request->gid);
        if (!gid)
            return Refuse(program, started + ", but " + request->gidVariable + " (" + request->gid +
                                       ") is no group id");
        person->gid = *gid;
    }
    // Only those root really has: a container's root may lack either.
    const uint64_t rights = PermittedRights() & wanted;
    const std::string by = started + " by " + person->name;
    if (const char* step = Become(*person, rights)) {
        const int error = errno;
        return Refuse(program, by + "; cannot run as " + person->name + " (" + step + ": " +
                                   std::strerror(error) + ")");
    }
    DropCallersSettingsFolder();
    SetPersonsVariables(person->name, person->home);
    const std::string held = kept == KeptRights::kCapture ? HandOver(rights) : "";
    std::fprintf(stderr, "%s: %s; running as %s, not as root%s\n", program, by.c_str(),
                 person->name.c_str(), held.c_str());
    return StartedAs::kInvokingUser;
}

}  // namespace win
