#include <gtest/gtest.h>

#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "drivers_core/interface_adapter.h"
#include "drivers_core/interface_facts.h"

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
         "adapter lo: socket: " + ErrorText(EPERM) + "\n"},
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
