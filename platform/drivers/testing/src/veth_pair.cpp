#include "drivers_testing/veth_pair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace drivers_testing {

namespace {

constexpr size_t kLargestFrame = 65536;

bool WriteSetting(const char* path, const char* value) {
    std::ofstream file(path);
    file << value;
    return static_cast<bool>(file.flush());
}

// One interface request about an interface of the calling thread's namespace.
std::optional<ifreq> AskInterface(const std::string& interface, unsigned long question) {
    const drivers::UniqueFd control(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::strncpy(request.ifr_name, interface.c_str(), IFNAMSIZ - 1);
    if (!control || ioctl(control.get(), question, &request) != 0)
        return std::nullopt;
    return request;
}

// The flags of an interface of the calling thread's namespace; 0 when it has none.
unsigned InterfaceFlags(const std::string& interface) {
    const auto answer = AskInterface(interface, SIOCGIFFLAGS);
    return answer ? static_cast<unsigned short>(answer->ifr_flags) : 0u;
}

}  // namespace

bool CanMakeNamespaces() {
    return geteuid() == 0;
}

bool DropPacketSocketRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

VethNamespace::VethNamespace(const std::string& purpose, int mtu, std::string first,
                             std::string second)
    : name_("tw-" + purpose + "-" + std::to_string(getpid())),
      first_(std::move(first)),
      second_(std::move(second)) {
    if (!CanMakeNamespaces()) {
        error_ = "not root";
        return;
    }
    if (!RunProgram({"ip", "netns", "add", name_})) {
        error_ = "ip netns add " + name_ + " failed";
        return;
    }
    created_ = true;
    {
        InsideNamespace inside(*this);
        if (!inside.ok() || !WriteSetting("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1") ||
            !WriteSetting("/proc/sys/net/ipv6/conf/all/disable_ipv6", "1")) {
            error_ = "cannot turn IPv6 off inside " + name_;
            return;
        }
    }
    if (!addPair(first_, second_, mtu))
        error_ = "cannot make the veth pair inside " + name_;
}

bool VethNamespace::addPair(const std::string& first, const std::string& second, int mtu) const {
    const std::string size = std::to_string(mtu);
    return RunProgram({"ip", "-n", name_, "link", "add", first, "mtu", size, "type", "veth", "peer",
                       "name", second, "mtu", size}) &&
           runLinkSet(first, true) && runLinkSet(second, true) && waitUntilRunning({first, second});
}

// An end that is up has its carrier at once, but its queue only once the kernel's link worker
// has run, which a busy host delays; until then whatever is sent through it is dropped unsaid.
bool VethNamespace::waitUntilRunning(std::initializer_list<std::string> ends) const {
    const InsideNamespace inside(*this);
    if (!inside.ok())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const auto& end : ends)
        while (!(InterfaceFlags(end) & IFF_RUNNING)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    return true;
}

bool VethNamespace::addPairs(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    char path[] = "/tmp/tw-veth-batch-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    {
        std::ofstream batch(path);
        for (const auto& [first, second] : pairs)
            batch << "link add " << first << " type veth peer name " << second << "\nlink set "
                  << first << " up\nlink set " << second << " up\n";
    }
    const bool made = RunProgram({"ip", "-n", name_, "-batch", path});
    unlink(path);
    return made;
}

bool VethNamespace::removeLink(const std::string& end) const {
    return RunProgram({"ip", "-n", name_, "link", "del", end});
}

VethNamespace::~VethNamespace() {
    if (created_)
        RunProgram({"ip", "netns", "del", name_});
}

bool VethNamespace::runLinkSet(const std::string& end, bool up) const {
    return RunProgram({"ip", "-n", name_, "link", "set", end, up ? "up" : "down"});
}

bool VethNamespace::setLink(const std::string& end, bool up) const {
    if (!runLinkSet(end, up))
        return false;
    if (!up || (end != first_ && end != second_))
        return true;
    const std::string& other = end == first_ ? second_ : first_;
    const bool otherUp = [&] {
        const InsideNamespace inside(*this);
        return inside.ok() && (InterfaceFlags(other) & IFF_UP);
    }();
    return !otherUp || waitUntilRunning({end, other});
}

InsideNamespace::InsideNamespace(const VethNamespace& space) : InsideNamespace(space.name()) {}

InsideNamespace::InsideNamespace(const std::string& name)
    : home_(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    const drivers::UniqueFd target(open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC));
    entered_ = home_ && target && setns(target.get(), CLONE_NEWNET) == 0;
}

InsideNamespace::~InsideNamespace() {
    if (entered_)
        setns(home_.get(), CLONE_NEWNET);
}

RawSocket::RawSocket(const std::string& interface, bool bypassQueue)
    : fd_(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL))) {
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    const int on = 1;
    if (!fd_ || address.sll_ifindex == 0 ||
        bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        (bypassQueue &&
         setsockopt(fd_.get(), SOL_PACKET, PACKET_QDISC_BYPASS, &on, sizeof(on)) != 0))
        fd_.reset();
}

bool RawSocket::send(std::span<const uint8_t> frame) {
    return ::send(fd_.get(), frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}

size_t RawSocket::sendBatch(const std::vector<std::span<const uint8_t>>& frames) {
    std::vector<iovec> pieces(frames.size());
    std::vector<mmsghdr> messages(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        pieces[i] = {const_cast<uint8_t*>(frames[i].data()), frames[i].size()};
        messages[i] = {};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    size_t sent = 0;
    while (sent < frames.size()) {
        const int done = sendmmsg(fd_.get(), messages.data() + sent,
                                  static_cast<unsigned>(frames.size() - sent), 0);
        if (done <= 0)
            break;
        sent += static_cast<size_t>(done);
    }
    return sent;
}

std::optional<std::vector<uint8_t>> RawSocket::receive(int timeoutMs) {
    std::vector<uint8_t> frame(kLargestFrame);
    for (;;) {
        pollfd wait{fd_.get(), POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0)
            return std::nullopt;
        sockaddr_ll from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t got = recvfrom(fd_.get(), frame.data(), frame.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            return std::nullopt;
        if (from.sll_pkttype == PACKET_OUTGOING)
            continue;
        frame.resize(static_cast<size_t>(got));
        return frame;
    }
}

std::optional<std::vector<uint8_t>> InterfaceAddress(const std::string& interface) {
    const auto answer = AskInterface(interface, SIOCGIFHWADDR);
    if (!answer)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(answer->ifr_hwaddr.sa_data);
    return std::vector<uint8_t>(bytes, bytes + 6);
}

std::vector<int> PacketSocketsOfThisProcess() {
    std::set<std::string> mine;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with("socket:[") && target.ends_with("]"))
            mine.insert(target.substr(8, target.size() - 9));
    }
    // sk RefCnt Type Proto Iface R Rmem User Inode, a line a socket after the heading.
    std::ifstream table("/proc/thread-self/net/packet");
    std::string line;
    std::getline(table, line);
    std::vector<int> interfaces;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string sk, references, type, protocol, inode, ignored;
        int interface = 0;
        fields >> sk >> references >> type >> protocol >> interface >> ignored >> ignored >>
            ignored >> inode;
        if (fields && mine.contains(inode))
            interfaces.push_back(interface);
    }
    return interfaces;
}

}  // namespace drivers_testing
