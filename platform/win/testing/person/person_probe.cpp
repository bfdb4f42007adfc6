#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "win/error.h"
#include "win/invoking_user.h"
#include "win/registry.h"
#include "win/sync.h"

// Started by the tests as sudo starts the program: it takes the program's own first step, then
// says on standard output what it became, one line a fact; the arguments name the variables to
// report.
namespace {

void SayIds() {
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    ::getresuid(&ruid, &euid, &suid);
    ::getresgid(&rgid, &egid, &sgid);
    std::printf("uid %u %u %u\ngid %u %u %u\n", ruid, euid, suid, rgid, egid, sgid);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(groups.size(), groups.data()), 0)));
    std::sort(groups.begin(), groups.end());
    std::printf("groups");
    for (gid_t group : groups)
        std::printf(" %u", group);
    std::printf("\n");
}

void SayRights() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Cap"))
            std::printf("%s\n", line.c_str());
    }
}

void SayVariable(const char* name) {
    if (const char* value = std::getenv(name))
        std::printf("env %s=%s\n", name, value);
    else
        std::printf("unset %s\n", name);
}

// The registry and the lock, each as the program makes them at start-up. Still root, it makes
// neither: they would be root's own.
void SayWhatItMade() {
    if (::geteuid() == 0) {
        std::printf("registry root\nlock root\n");
        return;
    }
    win::HKEY key = nullptr;
    win::LONG status = win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick", 0,
                                           nullptr, 0, win::KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == win::ERROR_SUCCESS) {
        const win::DWORD value = 4321;
        status = win::RegSetValueEx(key, "PacketNum", 0, win::REG_DWORD,
                                    reinterpret_cast<const win::BYTE*>(&value), sizeof value);
        win::RegCloseKey(key);
    }
    std::printf("registry %ld\n", static_cast<long>(status));
    const win::HANDLE lock = win::CreateMutex(nullptr, win::TRUE, "HOLVEK");
    std::printf("lock %lu\n", lock ? 0ul : static_cast<unsigned long>(win::GetLastError()));
}

}  // namespace

int main(int argc, char** argv) {
    const win::StartedAs started =
        win::RunAsInvokingUser("tw_person_probe", win::KeptRights::kCapture);
    if (started == win::StartedAs::kRefused)
        return 3;
    std::printf("started %s\n", started == win::StartedAs::kItself ? "itself" : "person");
    SayIds();
    SayRights();
    for (int at = 1; at < argc; ++at)
        SayVariable(argv[at]);
    SayWhatItMade();
    return 0;
}
