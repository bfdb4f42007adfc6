#include <gtest/gtest.h>

#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "drivers_core/interface_adapter.h"
#include "drivers_core/interface_facts.h"
#include "win/module.h"

namespace drivers {
namespace {

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// Takes the right to open packet sockets from the calling thread alone.
bool DropRawSocketRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// Loopback is never an adapter; here it only names an interface whose open stops before the
// socket is bound to it.
InterfaceFacts Loopback() {
    InterfaceFacts facts;
    facts.name = "lo";
    facts.index = static_cast<int>(if_nametoindex("lo"));
    return facts;
}

RingGeometry UnalignedBlocks(bool) {
    RingGeometry geometry;
    geometry.blockSize = 4096 + 2048;
    geometry.blockCount = 4;
    geometry.frameSize = 2048;
    return geometry;
}

// Nothing is made until the port is used; a step that fails then is said once, and the port
// counts as gone.
TEST(InterfaceOpen, AFailedStepIsSaidAtTheFirstUseWithTheInterfaceAndTheSystemsError) {
    if (!PacketSocketsAllowed())
        GTEST_SKIP() << "needs the right to open packet sockets (root)";
    struct Case {
        const char* what;
        bool withoutRight;
        RingPlan plan;
        std::string line;
    };
    const Case cases[] = {
        {"no right to packet sockets", true, PlanFromRcvBuf(1024),
         "adapter lo: socket: " + ErrorText(EPERM) +
             ": capture on lo needs the right to open packet sockets (CAP_NET_RAW), which this "
             "start lacks; start the program through sudo, as README says: sudo -E " +
             (win::ProgramFolder() / "Tarnwick").string() + "\n"},
        {"a ring the kernel refuses", false, UnalignedBlocks,
         "adapter lo: PACKET_RX_RING: " + ErrorText(EINVAL) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        std::thread([&] {
            if (c.withoutRight) {
                ASSERT_TRUE(DropRawSocketRight());
            }
            InterfacePort port(Loopback(), c.plan);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said before its use";
            testing::internal::CaptureStderr();
            uint8_t buffer[2048];
            EXPECT_FALSE(port.receive(buffer, sizeof buffer).has_value());
            EXPECT_TRUE(port.vanished());
            EXPECT_FALSE(port.transmit(std::span<const uint8_t>(buffer, 60)));
        }).join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

// The watchdog opens a failing adapter again every second: a failure that only repeats is said
// once, and again after a port of the adapter worked.
TEST(InterfaceOpen, AFailureThatRepeatsOverAnAdaptersPortsIsSaidOnceUntilOneWorks) {
    if (!PacketSocketsAllowed() || geteuid() != 0)
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    testing::internal::CaptureStderr();
    std::thread([] {
        // Its own loopback, which the working port binds to.
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << ErrorText(errno);
        const auto failures = std::make_shared<SaidFailure>();
        for (const RingPlan& plan : {RingPlan(UnalignedBlocks), RingPlan(UnalignedBlocks),
                                     PlanFromRcvBuf(1024), RingPlan(UnalignedBlocks)}) {
            const InterfacePort port(Loopback(), plan, nullptr, failures);
            port.vanished();
        }
    }).join();
    const std::string line = "adapter lo: PACKET_RX_RING: " + ErrorText(EINVAL) + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their allocators need address space the test takes away
#else
constexpr bool kSanitized = false;
#endif

// The ring is mapped at the first read; a mapping refused then leaves the port without frames,
// so it counts as gone (the watchdog opens it again), said once.
void ReadWithoutRoomToMap() {
    if (unshare(CLONE_NEWNET) != 0)
        std::exit(2);
    auto port = std::make_unique<InterfacePort>(Loopback(), PlanFromRcvBuf(4096));
    // Room for small allocations, not for the ring's 4 MB; the kernel's pages of the ring, made
    // at the first read, do not count.
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t bytes = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 20);
    const rlimit room{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &room) != 0)
        std::exit(4);
    uint8_t buffer[2048];
    const bool none = !port->receive(buffer, sizeof buffer);
    std::exit(none && port->vanished() && port->vanished() ? 0 : 1);
}

TEST(InterfaceOpen, ARingThatCannotBeMappedIsAPortGone) {
    if (!PacketSocketsAllowed())
        GTEST_SKIP() << "needs the right to open packet sockets (root)";
    if (kSanitized)
        GTEST_SKIP() << "a sanitizer's allocator needs the address space the test takes away";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadWithoutRoomToMap(), testing::ExitedWithCode(0),
                "^adapter lo: mmap: " + ErrorText(ENOMEM) + "\n$");
}

constexpr uint16_t kTestType = 0x88B5;  // local experimental: nothing else on the pair sends it

bool LinkRunning(const char* name) {
    const UniqueFd control(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return control && ioctl(control.get(), SIOCGIFFLAGS, &request) == 0 &&
           (request.ifr_flags & IFF_RUNNING);
}

// In a network namespace of the calling thread's own (it goes with the thread's sockets): a
// port on one end of a veth pair whose ring hands a block over only when it is full, frames sent
// one at a time from the other end, each read before the next goes. Frames come from the block
// the kernel fills, then whole blocks are handed over and given back, the ring wraps: each frame
// must come once, in order, whole.
void SendOneAtATimeThroughAPatientRing() {
    if (unshare(CLONE_NEWNET) != 0) {
        ADD_FAILURE() << "unshare: " << ErrorText(errno);
        return;
    }
    ASSERT_EQ(std::system("ip link add twring0 type veth peer name twring1 && "
                          "ip link set twring0 up && ip link set twring1 up"),
              0);
    for (int i = 0; i < 1000 && !(LinkRunning("twring0") && LinkRunning("twring1")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int error = 0;
    const auto near = FindInterface("twring0", &error);
    const auto far = FindInterface("twring1", &error);
    ASSERT_TRUE(near && far) << ErrorText(error);
    const auto patient = [](bool) {
        RingGeometry geometry;
        geometry.blockSize = 1u << 16;
        geometry.blockCount = 4;
        geometry.frameSize = 2048;
        geometry.retireMilliseconds = 600000;
        return geometry;
    };
    const auto port = std::make_unique<InterfacePort>(*near, patient);
    // Its socket and ring come at its first use: before the first frame is sent.
    EXPECT_EQ(port->counters().packetLoss, 0u);
    const UniqueFd sender(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0));
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = far->index;
    to.sll_halen = 6;
    ASSERT_TRUE(sender);

    std::vector<uint8_t> frame;
    uint8_t buffer[2048];
    constexpr uint32_t kFrames = 1000;  // about ten times the ring
    for (uint32_t sequence = 0; sequence < kFrames; ++sequence) {
        frame.assign(60 + sequence * 131 % 1455, static_cast<uint8_t>(sequence));
        std::fill_n(frame.begin(), 6, 0xFF);
        frame[12] = kTestType >> 8;
        frame[13] = kTestType & 0xFF;
        std::memcpy(frame.data() + 14, &sequence, sizeof sequence);
        ASSERT_EQ(sendto(sender.get(), frame.data(), frame.size(), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(frame.size()));
        std::optional<ReceivedFrame> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            got = port->receive(buffer, sizeof buffer);
            if (got && got->copied >= 18 && buffer[12] == frame[12] && buffer[13] == frame[13])
                break;
            got.reset();
            if (port->waitForFrames({}, 100) == FrameWait::CannotTell)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(got) << "frame " << sequence << " never came";
        ASSERT_EQ(got->length, frame.size()) << "frame " << sequence;
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), buffer)) << "frame " << sequence;
    }
    EXPECT_EQ(port->counters().packetLoss, 0u);
}

TEST(PacketRing, FramesComeFromTheBlockTheKernelFillsOnceEachInOrder) {
    if (!PacketRing::kReadsOpenBlocks)
        GTEST_SKIP() << "this processor's frames wait for their block's hand-over";
    if (!PacketSocketsAllowed() || geteuid() != 0)
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    std::thread(SendOneAtATimeThroughAPatientRing).join();
}

TEST(InterfaceOpen, AnInterfaceThatIsAwayIsSaidOnceWhileItStaysAway) {
    InterfaceFacts away;
    away.name = "twaway0";
    InterfaceAdapter adapter(away, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(adapter.open(1024), nullptr);
    EXPECT_EQ(adapter.open(1024), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "adapter twaway0: interface: " + ErrorText(ENODEV) + "\n");
}

TEST(InterfaceFacts, FoundByNameAsTheListingFindsThemWithoutAListing) {
    const auto listed = ListInterfaces(std::nullopt);
    const size_t listings = InterfaceListings();
    for (const auto& facts : listed) {
        SCOPED_TRACE(facts.name);
        int error = 0;
        const auto found = FindInterface(facts.name, &error);
        ASSERT_TRUE(found.has_value()) << ErrorText(error);
        EXPECT_EQ(found->index, facts.index);
        EXPECT_EQ(found->address, facts.address);
        EXPECT_EQ(found->description, facts.description);
        EXPECT_EQ(found->physical, facts.physical);
    }
    struct Case {
        std::string name;
        int error;
    };
    const Case refused[] = {
        {"", ENODEV},
        {"twnone0", ENODEV},
        {"lo", EAFNOSUPPORT},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        int error = 0;
        EXPECT_FALSE(FindInterface(c.name, &error).has_value());
        EXPECT_EQ(error, c.error) << ErrorText(error);
    }
    EXPECT_EQ(InterfaceListings(), listings);
}

}  // namespace
}  // namespace drivers
