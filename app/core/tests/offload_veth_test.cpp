#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/driver_interface.h"
#include "drivers/testing.h"
#include "drivers_core/unique_fd.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "protodec/classifier.h"
#include "win/module.h"

extern char** environ;

// The host's own TCP transfer over a captured veth, with the kernel's segmentation offload on:
// the capture shows the frames the peer receives, not the host's super-frames.
namespace {

using drivers::UniqueFd;
using drivers_testing::kProductKey;
using std::chrono::milliseconds;

constexpr char kHostAddress[] = "10.199.0.1";
constexpr char kPeerAddress[] = "10.199.0.2";
constexpr uint16_t kPort = 5201;
constexpr size_t kTransfer = 4 * 1024 * 1024;
constexpr size_t kStampSize = 8;
constexpr size_t kLongestFrame = 1514;

bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second namespace of the test's own, for the far end of the pair.
class PeerNamespace {
  public:
    explicit PeerNamespace(std::string name) : name_(std::move(name)) {
        created_ = RunProgram({"ip", "netns", "add", name_});
    }
    ~PeerNamespace() {
        if (created_)
            RunProgram({"ip", "netns", "del", name_});
    }
    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;
    bool ok() const { return created_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    bool created_ = false;
};

// The calling thread in the named namespace for the object's lifetime.
class InNamespace {
  public:
    explicit InNamespace(const std::string& name)
        : home_(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        const UniqueFd target(open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC));
        entered_ = home_ && target && setns(target.get(), CLONE_NEWNET) == 0;
    }
    ~InNamespace() {
        if (entered_)
            setns(home_.get(), CLONE_NEWNET);
    }
    InNamespace(const InNamespace&) = delete;
    InNamespace& operator=(const InNamespace&) = delete;
    bool ok() const { return entered_; }

  private:
    UniqueFd home_;
    bool entered_ = false;
};

sockaddr_in Address(const char* text) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

UniqueFd Listener() {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Address(kPeerAddress);
    if (!fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd.get(), 1) != 0)
        return {};
    return fd;
}

// A plain packet socket on the captured end, without offload headers: what the host hands a
// packet tap as it is.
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

uint16_t Be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{Be16(b, at)} << 16 | Be16(b, at + 2);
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

// The captured frames of the test's connection.
struct Transfer {
    size_t frames = 0;
    size_t fromHost = 0;
    size_t payload = 0;    // TCP payload from the host to the peer, retransmissions included
    size_t delivered = 0;  // of it, the bytes of the stream once each
    size_t longest = 0;
    size_t checksumErrors = 0;
    size_t unchecked = 0;  // frames the classifier did not take for TCP over IPv4
    std::optional<uint32_t> firstByte;

    void add(const std::vector<uint8_t>& frame) {
        if (frame.size() < 14 + 20 + 20 || Be16(frame, 12) != 0x0800 || frame[14 + 9] != 6)
            return;
        const size_t ihl = (frame[14] & 0x0F) * 4u;
        const size_t tcp = 14 + ihl;
        if (tcp + 20 > frame.size() || (Be16(frame, tcp) != kPort && Be16(frame, tcp + 2) != kPort))
            return;
        ++frames;
        longest = std::max(longest, frame.size());
        PacketCheckInfo info{};
        CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
        if (info.protocolCode != PROTO_IP || info.upperProtocol != 6 || info.transportOffset == 0)
            ++unchecked;
        if (info.checksumFlags & CHK_ERROR)
            ++checksumErrors;
        if (Be16(frame, tcp + 2) == kPort)
            addFromHost(frame, ihl, tcp);
    }

    void addFromHost(const std::vector<uint8_t>& frame, size_t ihl, size_t tcp) {
        ++fromHost;
        const uint32_t sequence = Be32(frame, tcp + 4);
        if (frame[tcp + 13] & 0x02)  // SYN
            firstByte = sequence + 1;
        const size_t bytes = Be16(frame, 16) - ihl - (frame[tcp + 12] >> 4) * 4u;
        payload += bytes;
        if (!firstByte)
            return;
        const size_t from = sequence - *firstByte, to = from + bytes;
        if (to > delivered)
            delivered += to - std::max(from, delivered);
    }
};

class OffloadVethTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!drivers_testing::CanMakeNamespaces())
            GTEST_SKIP() << "needs root (for network namespaces of the test's own and the right "
                            "to open packet sockets)";
        space_.emplace("gso");
        ASSERT_TRUE(space_->ok()) << space_->error();
        peer_.emplace("tw-gsopeer-" + std::to_string(getpid()));
        ASSERT_TRUE(peer_->ok());
        const std::string& host = space_->first();
        const std::string& far = space_->second();
        ASSERT_TRUE(
            RunProgram({"ip", "-n", space_->name(), "link", "set", far, "netns", peer_->name()}));
        ASSERT_TRUE(RunProgram({"ip", "-n", peer_->name(), "addr", "add",
                                std::string(kPeerAddress) + "/24", "dev", far}));
        ASSERT_TRUE(RunProgram({"ip", "-n", peer_->name(), "link", "set", far, "up"}));
        ASSERT_TRUE(RunProgram({"ip", "-n", space_->name(), "addr", "add",
                                std::string(kHostAddress) + "/24", "dev", host}));
        inside_.emplace(*space_);
        ASSERT_TRUE(inside_->ok());

        machine_.emplace("2000", 0);
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        const std::string path = machine_->installDir().string() + "\\bin\\grab2k.dll";
        module_ = win::LoadLibrary(path.c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(Bind("LoadDriver", &load_) && Bind("UnloadDriver", &unload_) &&
                    Bind("DriverSetPara", &setPara_) && Bind("DriverGetAdapterNames", &names_) &&
                    Bind("DriverOpenAdapter", &open_) && Bind("DriverCloseAdapter", &close_) &&
                    Bind("DriverReadAdapter", &read_) && Bind("DriverGetLog", &log_));
        drivers::testing::RebootWithInterfaces({host});
        ASSERT_EQ(load_(kProductKey), 1);
        loaded_ = true;
        const uint32_t ring = 16000;  // KB, room for the whole transfer
        ASSERT_EQ(setPara_(kProductKey, "RcvBuf", &ring), 0);
        char names[1024] = {};
        uint32_t length = sizeof(names);
        ASSERT_EQ(names_(names, &length), 0);
        block_ = open_(kProductKey, names);
        ASSERT_NE(block_, nullptr);
    }

    void TearDown() override {
        if (block_)
            close_(block_);
        if (loaded_)
            unload_();
        if (module_)
            win::FreeLibrary(module_);
    }

    template <typename Proc>
    bool Bind(const char* name, Proc* proc) {
        *proc = reinterpret_cast<Proc>(win::GetProcAddress(module_, name));
        return *proc != nullptr;
    }

    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<PeerNamespace> peer_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    win::HMODULE module_ = nullptr;
    LoadDriverProc load_ = nullptr;
    UnloadDriverProc unload_ = nullptr;
    DriverSetParaProc setPara_ = nullptr;
    DriverGetAdapterNamesProc names_ = nullptr;
    DriverOpenAdapterProc open_ = nullptr;
    DriverCloseAdapterProc close_ = nullptr;
    DriverReadAdapterProc read_ = nullptr;
    DriverGetLogProc log_ = nullptr;
    bool loaded_ = false;
    AdapterHandleBlock* block_ = nullptr;
};

TEST_F(OffloadVethTest, AHostTransferIsCapturedAsTheFramesThePeerReceives) {
    UniqueFd listener;
    {
        InNamespace far(peer_->name());
        ASSERT_TRUE(far.ok());
        listener = Listener();
    }
    ASSERT_TRUE(listener);
    const UniqueFd tap = PlainTap(space_->first());
    ASSERT_TRUE(tap);
    const uint64_t segmentsBefore = TcpCounter("OutSegs").value_or(0);
    const uint64_t resentBefore = TcpCounter("RetransSegs").value_or(0);

    std::atomic<size_t> received{0};
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        const UniqueFd connection(accept(listener.get(), nullptr, nullptr));
        std::vector<uint8_t> buffer(1 << 16);
        ssize_t got = 0;
        while (connection && (got = recv(connection.get(), buffer.data(), buffer.size(), 0)) > 0)
            received += static_cast<size_t>(got);
        done = true;
    });
    std::thread sender([&] {
        const UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in to = Address(kPeerAddress);
        if (!fd || connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0)
            return;
        std::vector<uint8_t> data(kTransfer);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 13);
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(fd.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
    });

    Transfer transfer;
    std::vector<uint8_t> record(DRIVER_MAX_RECORD);
    auto quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool finishing = false;
    while (std::chrono::steady_clock::now() < quietUntil) {
        uint32_t got = 0;
        ASSERT_EQ(read_(block_, record.data(), static_cast<uint32_t>(record.size()), &got), 1);
        if (got == 0) {
            if (done && !finishing) {
                finishing = true;  // the last frames and the closing handshake
                quietUntil = std::chrono::steady_clock::now() + milliseconds(300);
            }
            std::this_thread::sleep_for(milliseconds(1));
            continue;
        }
        ASSERT_GT(got, kStampSize);
        transfer.add(std::vector<uint8_t>(record.begin() + kStampSize, record.begin() + got));
    }
    sender.join();
    receiver.join();

    ASSERT_EQ(received, kTransfer);
    EXPECT_GT(LongestFrameSeen(tap.get()), kLongestFrame)
        << "the host handed its tap no super-frame: segmentation offload is off on the veth";
    // One captured frame for every segment the host's TCP sent; a retransmission is a frame
    // of the wire too.
    const auto segments = TcpCounter("OutSegs"), resent = TcpCounter("RetransSegs");
    ASSERT_TRUE(segments && resent);
    EXPECT_EQ(transfer.fromHost, *segments - segmentsBefore);
    EXPECT_LE(transfer.longest, kLongestFrame);
    EXPECT_EQ(transfer.delivered, kTransfer);
    if (*resent == resentBefore) {
        EXPECT_EQ(transfer.payload, kTransfer);
    }
    EXPECT_EQ(transfer.checksumErrors, 0u);
    EXPECT_EQ(transfer.unchecked, 0u);
    DriverLog log{};
    ASSERT_EQ(log_(block_, &log), 1);
    EXPECT_EQ(log.longPackets, 0u);
    EXPECT_EQ(log.packetLoss, 0u);
}

}  // namespace
