#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "win/error.h"
#include "win/handle.h"
#include "win/invoking_user.h"
#include "win/packet_sockets.h"
#include "win/registry.h"
#include "win/sync.h"
#include "win/thread.h"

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

// The Cap lines (and the Uid line) of a process, each after `prefix`.
void SayRights(const std::string& process, const char* prefix) {
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Cap") || line.starts_with("Uid"))
            std::printf("%s%s\n", prefix, line.c_str());
    }
}

// The rights keeper, the program's only child, and what it holds.
void SayKeeper() {
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    std::string keeper;
    children >> keeper;
    std::printf("keeper %s\n", keeper.empty() ? "none" : keeper.c_str());
    if (!keeper.empty())
        SayRights(keeper, "keeper-");
}

// Packet sockets: of the process's own, and as the capture libraries get them.
void SayPacketSockets() {
    const int own = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    std::printf("own-packet-socket %s\n", own >= 0 ? "made" : std::strerror(errno));
    if (own >= 0)
        ::close(own);
    std::printf("packet-sockets %d\n", win::CanOpenPacketSockets() ? 1 : 0);
}

// How far a thread of the program's that asks for the highest priority is raised.
void SayRaisedThread() {
    int raised = 0;
    const win::HANDLE thread = win::StartThread([&raised] {
        errno = 0;
        const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_HIGHEST);
        raised = before - ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        return win::DWORD{0};
    });
    win::WaitForSingleObject(thread, win::INFINITE);
    win::CloseHandle(thread);
    std::printf("raised %d\n", raised);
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
    SayRights("self", "");
    SayKeeper();
    SayPacketSockets();
    SayRaisedThread();
    for (int at = 1; at < argc; ++at)
        SayVariable(argv[at]);
    SayWhatItMade();
    return 0;
}
