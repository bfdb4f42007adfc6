#include "offload_fixture.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "drivers/testing.h"
#include "win_testing/build_folder.h"

namespace offload_testing {

namespace {

using drivers::UniqueFd;
using drivers_testing::kProductKey;
using drivers_testing::RunProgram;
using std::chrono::milliseconds;

sockaddr_in Address(const char* text, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

UniqueFd Listener(const char* text, uint16_t port) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Address(text, port);
    if (!fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd.get(), 1) != 0)
        return {};
    return fd;
}

// A TCP counter of the calling thread's namespace, as the kernel keeps it.
std::optional<uint64_t> TcpCounter(const std::string& name) {
    std::ifstream snmp("/proc/thread-self/net/snmp");
    std::string names, values;
    while (std::getline(snmp, names) && std::getline(snmp, values)) {
        if (names.rfind("Tcp:", 0) != 0)
            continue;
        std::istringstream n(names), v(values);
        std::string field, value;
        while (n >> field && v >> value)
            if (field == name)
                return std::stoull(value);
    }
    return std::nullopt;
}

}  // namespace

uint16_t Be16(const Frame& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

uint32_t Be32(const Frame& b, size_t at) {
    return uint32_t{Be16(b, at)} << 16 | Be16(b, at + 2);
}

uint8_t StreamByte(size_t at) {
    return static_cast<uint8_t>(at * 13 + at / 4093);
}

SegmentsSince::SegmentsSince()
    : before_{TcpCounter("OutSegs").value_or(0), TcpCounter("RetransSegs").value_or(0)} {}

std::optional<SegmentsSince::Counts> SegmentsSince::now() const {
    const auto sent = TcpCounter("OutSegs"), resent = TcpCounter("RetransSegs");
    if (!sent || !resent)
        return std::nullopt;
    return Counts{*sent - before_.sent, *resent - before_.resent};
}

UniqueFd PlainTap(const std::string& interface) {
    UniqueFd fd(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, htons(ETH_P_ALL)));
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    const int room = 16 << 20;
    if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return {};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof(room));
    return fd;
}

size_t LongestFrameSeen(int tap) {
    uint8_t byte;
    size_t longest = 0;
    for (;;) {
        const ssize_t length = recv(tap, &byte, 1, MSG_TRUNC);
        if (length < 0)
            return longest;
        longest = std::max(longest, static_cast<size_t>(length));
    }
}

std::optional<size_t> StreamSpan::add(uint32_t sequence, bool syn, size_t bytes) {
    if (syn)
        firstByte = sequence + 1;
    if (!firstByte)
        return std::nullopt;
    const size_t from = sequence - *firstByte, to = from + bytes;
    if (to > delivered)
        delivered += to - std::max(from, delivered);
    return from;
}

PeerNamespace::PeerNamespace(std::string name) : name_(std::move(name)) {
    created_ = RunProgram({"ip", "netns", "add", name_});
}

PeerNamespace::~PeerNamespace() {
    if (created_)
        RunProgram({"ip", "netns", "del", name_});
}

void OffloadVethFixture::SetUpPeer(const std::string& purpose, const char* hostAddress,
                                   const char* peerAddress) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for network namespaces of the test's own and the right "
                        "to open packet sockets)";
    space_.emplace(purpose);
    ASSERT_TRUE(space_->ok()) << space_->error();
    peer_.emplace("tw-" + purpose + "peer-" + std::to_string(getpid()));
    ASSERT_TRUE(peer_->ok());
    const std::string& host = space_->first();
    const std::string& far = space_->second();
    ASSERT_TRUE(
        RunProgram({"ip", "-n", space_->name(), "link", "set", far, "netns", peer_->name()}));
    ASSERT_TRUE(RunProgram(
        {"ip", "-n", peer_->name(), "addr", "add", std::string(peerAddress) + "/24", "dev", far}));
    ASSERT_TRUE(RunProgram({"ip", "-n", peer_->name(), "link", "set", far, "up"}));
    ASSERT_TRUE(RunProgram({"ip", "-n", space_->name(), "addr", "add",
                            std::string(hostAddress) + "/24", "dev", host}));
}

void OffloadVethFixture::OpenCapture() {
    inside_.emplace(*space_);
    ASSERT_TRUE(inside_->ok());
    machine_.emplace("2000", 0);
    std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / "libgrab2k.so",
                               machine_->binDir() / "libgrab2k.so");
    int osKind = 0;
    ASSERT_EQ(core::BindCaptureLibrary(library_, osKind), 1);
    drivers::testing::RebootWithInterfaces({space_->first()});
    ASSERT_EQ(library_.m_pfnLoadDriver(kProductKey), 1);
    loaded_ = true;
    const uint32_t ring = 16000;  // KB, room for the whole transfer
    ASSERT_EQ(library_.m_pfnDriverSetPara(kProductKey, "RcvBuf", &ring), 0);
    char names[1024] = {};
    uint32_t length = sizeof(names);
    ASSERT_EQ(library_.m_pfnDriverGetAdapterNames(names, &length), 0);
    adapter_ = names;
    Open();
}

void OffloadVethFixture::Reopen(uint32_t ringUnits) {
    library_.m_pfnDriverCloseAdapter(block_);
    ASSERT_EQ(library_.m_pfnDriverSetPara(kProductKey, "RcvBuf", &ringUnits), 0);
    Open();
}

// Frames reach an adapter from its first use on: the log is looked at before any transfer.
void OffloadVethFixture::Open() {
    block_ = library_.m_pfnDriverOpenAdapter(kProductKey, adapter_.c_str());
    ASSERT_NE(block_, nullptr);
    DriverLog counters{};
    ASSERT_EQ(library_.m_pfnDriverGetLog(block_, &counters), 1);
}

void OffloadVethFixture::RunTransfer(const char* peerAddress, uint16_t port, size_t bytes,
                                     const std::function<void(const Frame&)>& frame,
                                     size_t& received) {
    UniqueFd listener;
    {
        drivers_testing::InsideNamespace far(peer_->name());
        ASSERT_TRUE(far.ok());
        listener = Listener(peerAddress, port);
    }
    ASSERT_TRUE(listener);
    std::atomic<size_t> got{0};
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        const UniqueFd connection(accept(listener.get(), nullptr, nullptr));
        std::vector<uint8_t> buffer(1 << 16);
        ssize_t n = 0;
        while (connection && (n = recv(connection.get(), buffer.data(), buffer.size(), 0)) > 0)
            got += static_cast<size_t>(n);
        done = true;
    });
    std::thread sender([&] {
        const UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in to = Address(peerAddress, port);
        if (!fd || connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0)
            return;
        std::vector<uint8_t> data(bytes);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = StreamByte(i);
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(fd.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
    });

    std::vector<uint8_t> record(DRIVER_MAX_RECORD);
    auto quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool finishing = false;
    bool failed = false;
    while (!failed && std::chrono::steady_clock::now() < quietUntil) {
        uint32_t length = 0;
        failed = library_.m_pfnDriverReadAdapter(
                     block_, record.data(), static_cast<uint32_t>(record.size()), &length) != 1 ||
                 (length > 0 && length <= kStampSize);
        if (length == 0) {
            if (done && !finishing) {
                finishing = true;  // the last frames and the closing handshake
                quietUntil = std::chrono::steady_clock::now() + milliseconds(300);
            }
            std::this_thread::sleep_for(milliseconds(1));
            continue;
        }
        if (!failed)
            frame(Frame(record.begin() + kStampSize, record.begin() + length));
    }
    sender.join();
    receiver.join();
    received = got;
    ASSERT_FALSE(failed) << "a read failed or gave a record without a frame";
}

void OffloadVethFixture::TearDown() {
    if (block_)
        library_.m_pfnDriverCloseAdapter(block_);
    if (loaded_)
        library_.m_pfnUnloadDriver();
    library_.Unload();
}

}  // namespace offload_testing
