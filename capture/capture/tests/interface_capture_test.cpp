#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/driver_interface.h"
#include "drivers/testing.h"
#include "drivers_core/unique_fd.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "win/module.h"
#include "win/sync.h"
#include "win_testing/build_folder.h"

// Real frames through each capture library, on a veth pair inside a namespace of the test's own.
namespace {

using drivers_testing::kProductKey;
using drivers_testing::RawSocket;

constexpr uint16_t kTestEtherType = 0x88B5;  // local experimental
constexpr size_t kStampSize = 8;
constexpr uint32_t kReadSize = 1600;
constexpr int kVethMtu = 9000;  // lets the test send frames longer than Ethernet's

struct LibraryCase {
    const char* os;
    const char* library;  // as the program names it
    const char* file;     // as it lies in the build's bin folder
};

void PrintTo(const LibraryCase& library, std::ostream* out) {
    *out << library.library;
}

const LibraryCase kLibraries[] = {{"95", "grab95.dll", "libgrab95.so"},
                                  {"nt4", "grabnt.dll", "libgrabnt.so"},
                                  {"2000", "grab2k.dll", "libgrab2k.so"}};

struct Exports {
    CheckDrverConsistencyProc checkConsistency = nullptr;
    LoadDriverProc loadDriver = nullptr;
    UnloadDriverProc unloadDriver = nullptr;
    DriverSetParaProc setPara = nullptr;
    DriverGetAdapterNamesProc getAdapterNames = nullptr;
    DriverOpenAdapterProc openAdapter = nullptr;
    DriverCloseAdapterProc closeAdapter = nullptr;
    DriverGetAdapterInfoProc getAdapterInfo = nullptr;
    DriverReadAdapterProc readAdapter = nullptr;
    DriverWriteAdapterProc writeAdapter = nullptr;
    DriverGetLogProc getLog = nullptr;
};

template <typename Proc>
bool Bind(win::HMODULE module, const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(win::GetProcAddress(module, name));
    return *proc != nullptr;
}

bool BindAll(win::HMODULE module, Exports* e) {
    return Bind(module, "CheckDrverConsistency", &e->checkConsistency) &&
           Bind(module, "LoadDriver", &e->loadDriver) &&
           Bind(module, "UnloadDriver", &e->unloadDriver) &&
           Bind(module, "DriverSetPara", &e->setPara) &&
           Bind(module, "DriverGetAdapterNames", &e->getAdapterNames) &&
           Bind(module, "DriverOpenAdapter", &e->openAdapter) &&
           Bind(module, "DriverCloseAdapter", &e->closeAdapter) &&
           Bind(module, "DriverGetAdapterInfo", &e->getAdapterInfo) &&
           Bind(module, "DriverReadAdapter", &e->readAdapter) &&
           Bind(module, "DriverWriteAdapter", &e->writeAdapter) &&
           Bind(module, "DriverGetLog", &e->getLog);
}

using Bytes = std::vector<uint8_t>;

// A test frame: addresses, the test's type, a sequence number, then a pattern of it.
Bytes TestFrame(size_t length, uint32_t sequence, const Bytes& to, const Bytes& from) {
    Bytes frame(length);
    for (size_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(sequence * 7 + i);
    std::memcpy(frame.data(), to.data(), std::min<size_t>(6, length));
    if (length >= 12)
        std::memcpy(frame.data() + 6, from.data(), 6);
    if (length >= 18) {
        frame[12] = kTestEtherType >> 8;
        frame[13] = kTestEtherType & 0xFF;
        std::memcpy(frame.data() + 14, &sequence, 4);
    }
    return frame;
}

bool IsTestFrame(const uint8_t* frame, size_t length) {
    return length >= 14 && frame[12] == kTestEtherType >> 8 && frame[13] == (kTestEtherType & 0xFF);
}

uint32_t Le32(const uint8_t* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

uint32_t SecondsNow() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

struct Record {
    uint32_t timeHigh;
    uint32_t timeLow;
    Bytes frame;
};

// A plain packet socket on an interface, with room for many frames: it counts the test's
// frames that reached the interface.
class TestFrameTap {
  public:
    explicit TestFrameTap(const std::string& interface)
        : fd_(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL))) {
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(ETH_P_ALL);
        address.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
        const int room = 8 << 20;
        if (!fd_ || setsockopt(fd_.get(), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0 ||
            bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            fd_.reset();
    }
    bool ok() const { return static_cast<bool>(fd_); }
    // The test frames seen until `count` came or `patience` ran out.
    uint32_t Count(uint32_t count, std::chrono::milliseconds patience) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        uint32_t seen = 0;
        uint8_t frame[kReadSize];
        while (seen < count && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{fd_.get(), POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0)
                continue;
            const ssize_t got = recv(fd_.get(), frame, sizeof frame, 0);
            if (got > 0 && IsTestFrame(frame, static_cast<size_t>(got)))
                ++seen;
        }
        return seen;
    }

  private:
    drivers::UniqueFd fd_;
};

class InterfaceCapture : public ::testing::TestWithParam<LibraryCase> {
  protected:
    void SetUp() override {
        if (!drivers_testing::CanMakeNamespaces())
            GTEST_SKIP() << "real capture needs root (for a network namespace of the test's own)";
        space_.emplace("cap", kVethMtu);
        ASSERT_TRUE(space_->ok()) << space_->error();
        inside_.emplace(*space_);
        ASSERT_TRUE(inside_->ok());
        machine_.emplace(GetParam().os, 0);
        std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / GetParam().file,
                                   machine_->binDir() / GetParam().file);
        const std::string path = machine_->installDir().string() + "\\bin\\" + GetParam().library;
        module_ = win::LoadLibrary(path.c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(BindAll(module_, &lib_));

        drivers::testing::RebootWithInterfaces({space_->first(), space_->second()});
        ASSERT_EQ(drivers::testing::AdapterCount(), 2u);
        firstMac_ = *drivers_testing::InterfaceAddress(space_->first());
        secondMac_ = *drivers_testing::InterfaceAddress(space_->second());
        ASSERT_GE(lib_.checkConsistency(), 0);
        ASSERT_EQ(lib_.loadDriver(kProductKey), 1);
        loaded_ = true;
        char names[8192];
        uint32_t length = sizeof(names);
        ASSERT_EQ(lib_.getAdapterNames(names, &length), 0);
        for (const char* name = names; *name; name += std::strlen(name) + 1)
            names_.emplace_back(name);
        ASSERT_EQ(names_.size(), 2u);
        // The adapters come in the kernel's order of the interfaces: the first end goes first
        // here.
        if (addressOf(names_[0]) != firstMac_)
            std::swap(names_[0], names_[1]);
        ASSERT_EQ(addressOf(names_[0]), firstMac_);
        ASSERT_EQ(addressOf(names_[1]), secondMac_);
    }

    Bytes addressOf(const std::string& name) {
        AdapterHandleBlock* block = lib_.openAdapter(kProductKey, name.c_str());
        if (!block)
            return {};
        char description[ADAPTER_DESCRIPTION_SIZE];
        uint8_t mac[ADAPTER_MAC_SIZE] = {};
        uint32_t speed = 0;
        const bool known = lib_.getAdapterInfo(block, description, mac, &speed) == 1;
        lib_.closeAdapter(block);
        return known ? Bytes(mac, mac + 6) : Bytes{};
    }

    void TearDown() override {
        for (auto* block : blocks_)
            lib_.closeAdapter(block);
        if (loaded_)
            lib_.unloadDriver();
        if (module_)
            win::FreeLibrary(module_);
    }

    // Opened and put to use: frames reach a port from its first use on.
    AdapterHandleBlock* open(size_t adapter) {
        AdapterHandleBlock* block = lib_.openAdapter(kProductKey, names_[adapter].c_str());
        if (!block)
            return nullptr;
        blocks_.push_back(block);
        DriverLog counters{};
        EXPECT_EQ(lib_.getLog(block, &counters), 1);
        return block;
    }

    // The test's frames read through the library until `count` came or none came for `patience`.
    std::vector<Record> readFrames(AdapterHandleBlock* block, size_t count,
                                   std::chrono::milliseconds patience = std::chrono::seconds(3),
                                   std::atomic<size_t>* progress = nullptr) {
        std::vector<Record> records;
        auto deadline = std::chrono::steady_clock::now() + patience;
        uint8_t buffer[kReadSize];
        while (records.size() < count && std::chrono::steady_clock::now() < deadline) {
            uint32_t got = 0xDEAD;
            if (lib_.readAdapter(block, buffer, sizeof(buffer), &got) != 1) {
                ADD_FAILURE() << "read failed";
                break;
            }
            if (got == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (got < kStampSize || got > sizeof(buffer)) {
                ADD_FAILURE() << "record of " << got << " bytes";
                break;
            }
            deadline = std::chrono::steady_clock::now() + patience;
            if (IsTestFrame(buffer + kStampSize, got - kStampSize)) {
                records.push_back(
                    {Le32(buffer), Le32(buffer + 4), Bytes(buffer + kStampSize, buffer + got)});
                if (progress)
                    progress->store(records.size());
            }
        }
        return records;
    }

    // The ring hands a block over a few milliseconds after its first frame however full it is,
    // so frames sent slowly, as a busy host sends them, can take a block each. So a test reads
    // while it sends, as the program does, and keeps fewer frames unread than the ring has
    // blocks: a reader held up for a while then loses nothing.
    struct Reading {
        std::atomic<size_t> read{0};
        std::future<std::vector<Record>> records;

        void awaitRoom(size_t sent) const {
            constexpr size_t kUnread = 6;  // the rings here have 8 blocks or more
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (sent >= read.load() + kUnread && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::unique_ptr<Reading> startReading(AdapterHandleBlock* block, size_t count) {
        auto reading = std::make_unique<Reading>();
        reading->records =
            std::async(std::launch::async, [this, block, count, &read = reading->read] {
                return readFrames(block, count, std::chrono::seconds(3), &read);
            });
        return reading;
    }

    DriverLog log(AdapterHandleBlock* block) {
        DriverLog counters{};
        EXPECT_EQ(lib_.getLog(block, &counters), 1);
        return counters;
    }

    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    win::HMODULE module_ = nullptr;
    Exports lib_;
    bool loaded_ = false;
    std::vector<std::string> names_;
    std::vector<AdapterHandleBlock*> blocks_;
    Bytes firstMac_, secondMac_;
};

// Keeps the calling thread on the processor it is on, for as long as it lives. Frames a thread
// sends from two processors may reach a socket out of order: each processor hands on its own
// backlog of received frames.
class StayOnThisProcessor {
  public:
    StayOnThisProcessor() {
        saved_ = sched_getaffinity(0, sizeof(before_), &before_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~StayOnThisProcessor() {
        if (saved_)
            sched_setaffinity(0, sizeof(before_), &before_);
    }
    StayOnThisProcessor(const StayOnThisProcessor&) = delete;
    StayOnThisProcessor& operator=(const StayOnThisProcessor&) = delete;

  private:
    cpu_set_t before_{};
    bool saved_ = false;
};

// Records carry the frames as sent, except that a frame is cut to 1518 bytes.
void ExpectFramesInOrder(const std::vector<Record>& records, const std::vector<Bytes>& sent,
                         uint32_t since, uint32_t until) {
    ASSERT_EQ(records.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + " of " + std::to_string(sent[i].size()));
        const Bytes expected(sent[i].begin(),
                             sent[i].begin() + std::min<size_t>(sent[i].size(), DRIVER_MAX_FRAME));
        EXPECT_EQ(records[i].frame, expected);
        EXPECT_GT(records[i].timeHigh, PACKET_TIME_DAY_LIMIT);
        EXPECT_GE(records[i].timeHigh, since);
        EXPECT_LE(records[i].timeHigh, until);
        EXPECT_LT(records[i].timeLow, 1000000u);
        if (i > 0) {
            const auto& before = records[i - 1];
            EXPECT_TRUE(
                before.timeHigh < records[i].timeHigh ||
                (before.timeHigh == records[i].timeHigh && before.timeLow <= records[i].timeLow));
        }
    }
}

TEST_P(InterfaceCapture, AdapterShowsTheInterfaceAddressSpeedAndDescription) {
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    char description[ADAPTER_DESCRIPTION_SIZE] = {};
    uint8_t mac[ADAPTER_MAC_SIZE] = {};
    uint32_t speed = 0;
    ASSERT_EQ(lib_.getAdapterInfo(block, description, mac, &speed), 1);
    EXPECT_EQ(Bytes(mac, mac + 6), firstMac_);
    EXPECT_EQ(speed, 10000u * 10000u);  // veth says 10 Gbit/s
    EXPECT_NE(std::strstr(description, "twcap0 (veth"), nullptr) << description;
}

// The interfaces each of this process's packet sockets in the namespace is bound to.
std::vector<int> PacketSockets() {
    std::vector<int> interfaces = drivers_testing::PacketSocketsOfThisProcess();
    std::sort(interfaces.begin(), interfaces.end());
    return interfaces;
}

// Start-up opens every adapter for its version and its information: that costs no packet
// socket. A port makes its receiving socket at its first use, its sending one at its first send,
// and releases both after its close.
TEST_P(InterfaceCapture, AnAdapterOnlyLookedAtHasNoSocketAndOneInUseHasItsOwn) {
    ASSERT_EQ(PacketSockets(), std::vector<int>{}) << "the fixture's probes made none";
    EXPECT_EQ(addressOf(names_[1]), secondMac_);
    AdapterHandleBlock* block = lib_.openAdapter(kProductKey, names_[0].c_str());
    ASSERT_NE(block, nullptr);
    char description[ADAPTER_DESCRIPTION_SIZE];
    uint8_t mac[ADAPTER_MAC_SIZE] = {};
    uint32_t speed = 0;
    ASSERT_EQ(lib_.getAdapterInfo(block, description, mac, &speed), 1);
    EXPECT_EQ(PacketSockets(), std::vector<int>{});

    const int index = static_cast<int>(if_nametoindex(space_->first().c_str()));
    uint8_t buffer[kReadSize];
    uint32_t got = 0;
    ASSERT_EQ(lib_.readAdapter(block, buffer, sizeof buffer, &got), 1);
    EXPECT_EQ(PacketSockets(), std::vector<int>{index});
    const Bytes frame = TestFrame(100, 1, secondMac_, firstMac_);
    uint32_t written = 0;
    ASSERT_EQ(lib_.writeAdapter(block, frame.data(), 100, &written), 1);
    EXPECT_EQ(PacketSockets(), (std::vector<int>{index, index}));

    lib_.closeAdapter(block);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!PacketSockets().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(PacketSockets(), std::vector<int>{});
}

// Start-up lists the adapters, then opens each: one whose interface went in between does not
// open, and says why.
TEST_P(InterfaceCapture, AnInterfaceGoneBetweenListingAndOpeningSaysSo) {
    ASSERT_TRUE(space_->removeLink(space_->first()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(lib_.openAdapter(kProductKey, names_[0].c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "adapter " + space_->first() + ": interface: " + std::strerror(ENODEV) + "\n");
    EXPECT_EQ(lib_.openAdapter(kProductKey, names_[1].c_str()), nullptr) << "its peer went too";
}

TEST_P(InterfaceCapture, FramesFromAnotherProgramArriveWholeInOrderWithoutLoss) {
    const uint32_t roomForAll = 1000;  // KB
    ASSERT_EQ(lib_.setPara(kProductKey, "RcvBuf", &roomForAll), 0);
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    RawSocket other(space_->second());
    ASSERT_TRUE(other.ok());
    const size_t sizes[] = {60, 64, 42, 128, 1000, 1514, 1516, 2000, 61, 300};
    std::vector<Bytes> arriving;
    uint32_t longFrames = 0, shortFrames = 0;
    const uint32_t since = SecondsNow();
    constexpr uint32_t kSent = 200;
    auto reading = startReading(block, kSent);
    const StayOnThisProcessor sentInOrder;
    for (uint32_t i = 0; i < kSent; ++i) {
        const Bytes frame = TestFrame(sizes[i % std::size(sizes)], i, firstMac_, secondMac_);
        longFrames += frame.size() > 1514;
        shortFrames += frame.size() < 60;
        reading->awaitRoom(i);
        ASSERT_TRUE(other.send(frame)) << "frame " << i;
        // A veth has no wire to pad a short frame: the adapter pads it as a card would.
        arriving.push_back(frame);
        if (frame.size() < 60)
            arriving.back().resize(60, 0);
    }
    ASSERT_GT(shortFrames, 0u);
    ExpectFramesInOrder(reading->records.get(), arriving, since, SecondsNow());

    const DriverLog counters = log(block);
    EXPECT_EQ(counters.packetLoss, 0u);
    EXPECT_EQ(counters.longPackets, longFrames);
    EXPECT_EQ(counters.shortPackets, 0u);
    EXPECT_EQ(counters.bufferUsed, 0u);
    EXPECT_GT(counters.bufferPeak, 0u);
    EXPECT_NE(counters.bufferPeak, DRIVER_LOG_NOT_KEPT);
    // veth keeps no receive errors; the kernel says 0 rather than nothing.
    EXPECT_EQ(counters.crcErrors, 0u);
    EXPECT_EQ(counters.alignmentErrors, 0u);
    EXPECT_EQ(counters.overrunErrors, 0u);
}

TEST_P(InterfaceCapture, WritesGoOutOnTheInterfaceAndThePortSeesThem) {
    const uint32_t roomForAll = 1000;  // KB
    ASSERT_EQ(lib_.setPara(kProductKey, "RcvBuf", &roomForAll), 0);
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    RawSocket other(space_->second());
    ASSERT_TRUE(other.ok());
    const size_t sizes[] = {60, 1514, 64, 777, 100};
    std::vector<Bytes> sent;
    const uint32_t since = SecondsNow();
    constexpr uint32_t kSent = 100;
    auto reading = startReading(block, kSent);
    const StayOnThisProcessor sentInOrder;
    for (uint32_t i = 0; i < kSent; ++i) {
        sent.push_back(TestFrame(sizes[i % std::size(sizes)], i, secondMac_, firstMac_));
        reading->awaitRoom(i);
        uint32_t written = 0;
        ASSERT_EQ(lib_.writeAdapter(block, sent.back().data(),
                                    static_cast<uint32_t>(sent.back().size()), &written),
                  1)
            << "frame " << i;
        EXPECT_EQ(written, sent.back().size());
    }
    for (size_t i = 0; i < sent.size(); ++i) {
        const auto arrived = other.receive(2000);
        ASSERT_TRUE(arrived) << "frame " << i << " never reached the other end";
        EXPECT_EQ(*arrived, sent[i]) << "frame " << i;
    }
    ExpectFramesInOrder(reading->records.get(), sent, since, SecondsNow());
    EXPECT_EQ(log(block).packetLoss, 0u);
}

TEST_P(InterfaceCapture, AFailedSendIsAFailedWrite) {
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    const Bytes frame = TestFrame(100, 1, secondMac_, firstMac_);
    uint32_t written = 0;
    ASSERT_EQ(lib_.writeAdapter(block, frame.data(), 100, &written), 1);
    ASSERT_TRUE(space_->setLink(space_->first(), false));
    EXPECT_EQ(lib_.writeAdapter(block, frame.data(), 100, &written), 0);
    const Bytes tooShort(10, 0xFF);  // less than an Ethernet header
    EXPECT_EQ(lib_.writeAdapter(block, tooShort.data(), 10, &written), 0);
}

TEST_P(InterfaceCapture, AFullRingLosesFramesAndTheKernelsCountSaysHowMany) {
    const uint32_t asked = 8;  // KB
    // The smallest ring: two blocks that each hold a super-frame of the host's offloads.
    const uint32_t smallRing = 256;
    ASSERT_EQ(lib_.setPara(kProductKey, "RcvBuf", &asked), 0);
    // A loaded machine may hand the frames to the interface long after they were sent. A tap
    // with room for all of them tells when the last came; the adapter's socket, bound after it,
    // is handed each frame before the tap.
    const TestFrameTap tap(space_->first());
    ASSERT_TRUE(tap.ok());
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    RawSocket other(space_->second());
    ASSERT_TRUE(other.ok());
    constexpr uint32_t kSent = 400;
    {
        // The ring fills in the order the frames arrive; the first ones are kept only when
        // they arrive in the order sent.
        const StayOnThisProcessor oneProcessor;
        for (uint32_t i = 0; i < kSent; ++i)
            ASSERT_TRUE(other.send(TestFrame(1000, i, firstMac_, secondMac_)));
    }
    ASSERT_EQ(tap.Count(kSent, std::chrono::seconds(20)), kSent);
    const DriverLog full = log(block);
    EXPECT_EQ(full.bufferUsed, smallRing);
    EXPECT_EQ(full.bufferPeak, smallRing);

    const auto records = readFrames(block, kSent, std::chrono::milliseconds(200));
    ASSERT_GT(records.size(), 0u);
    ASSERT_LT(records.size(), kSent);
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(Le32(records[i].frame.data() + 14), i) << "the first frames are kept";
    const DriverLog after = log(block);
    EXPECT_EQ(after.packetLoss, kSent - records.size());
    EXPECT_EQ(after.bufferUsed, 0u);
    EXPECT_EQ(after.bufferPeak, smallRing);
}

// Reads until one fails; false when every read for `patience` succeeded.
bool ReadsFail(const Exports& lib, AdapterHandleBlock* block, std::chrono::milliseconds patience) {
    uint8_t buffer[kReadSize];
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        uint32_t got = 0;
        if (lib.readAdapter(block, buffer, sizeof(buffer), &got) != 1)
            return true;
        if (got == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_P(InterfaceCapture, AVanishedInterfaceFailsReadsAndLogReadsAndOpensAgainByItsName) {
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    RawSocket before(space_->second());
    ASSERT_TRUE(before.ok());
    const Bytes early = TestFrame(100, 1, firstMac_, secondMac_);
    ASSERT_TRUE(before.send(early));
    ASSERT_TRUE(space_->removeLink(space_->first()));
    // What came before the interface went is still read; then reads and log reads fail.
    ASSERT_EQ(readFrames(block, 1).size(), 1u);
    EXPECT_TRUE(ReadsFail(lib_, block, std::chrono::seconds(2)));
    DriverLog counters{};
    EXPECT_EQ(lib_.getLog(block, &counters), 0);
    lib_.closeAdapter(block);
    blocks_.clear();
    EXPECT_EQ(open(0), nullptr) << "no interface of that name";

    ASSERT_TRUE(space_->addPair(space_->first(), space_->second(), kVethMtu));
    const Bytes newMac = *drivers_testing::InterfaceAddress(space_->first());
    const Bytes peerMac = *drivers_testing::InterfaceAddress(space_->second());
    block = open(0);
    ASSERT_NE(block, nullptr) << "the same name opens the new interface";
    char description[ADAPTER_DESCRIPTION_SIZE] = {};
    uint8_t mac[ADAPTER_MAC_SIZE] = {};
    uint32_t speed = 0;
    ASSERT_EQ(lib_.getAdapterInfo(block, description, mac, &speed), 1);
    EXPECT_EQ(Bytes(mac, mac + 6), newMac);
    RawSocket after(space_->second());
    ASSERT_TRUE(after.ok());
    std::vector<Bytes> sent;
    for (uint32_t i = 0; i < 20; ++i) {
        sent.push_back(TestFrame(200, i, newMac, peerMac));
        ASSERT_TRUE(after.send(sent.back()));
    }
    ExpectFramesInOrder(readFrames(block, sent.size()), sent, 0, SecondsNow());
    EXPECT_EQ(lib_.getLog(block, &counters), 1);
}

TEST_P(InterfaceCapture, ALinkThatGoesDownAndUpKeepsItsPortAndReadsGoOn) {
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(space_->setLink(space_->first(), false));
    EXPECT_FALSE(ReadsFail(lib_, block, std::chrono::milliseconds(300)));
    DriverLog counters{};
    EXPECT_EQ(lib_.getLog(block, &counters), 1);
    ASSERT_TRUE(space_->setLink(space_->first(), true));
    RawSocket other(space_->second());
    ASSERT_TRUE(other.ok());
    std::vector<Bytes> sent;
    for (uint32_t i = 0; i < 10; ++i) {
        sent.push_back(TestFrame(100, i, firstMac_, secondMac_));
        ASSERT_TRUE(other.send(sent.back()));
    }
    ExpectFramesInOrder(readFrames(block, sent.size()), sent, 0, SecondsNow());
}

INSTANTIATE_TEST_SUITE_P(EachLibrary, InterfaceCapture, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) { return std::string("os") + info.param.os; });

// grab2k opens any number of adapters at once, so both ends can be its own.
class InterfaceCapture2000 : public InterfaceCapture {};

TEST_P(InterfaceCapture2000, FramesWrittenAtOneEndAreReadAtTheOther) {
    // Probed first, as start-up probes every adapter: the opens below make their sockets anew.
    for (int round = 0; round < 3; ++round)
        for (const std::string& name : names_)
            ASSERT_FALSE(addressOf(name).empty());
    AdapterHandleBlock* reader = open(0);
    AdapterHandleBlock* writer = open(1);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    std::vector<Bytes> sent;
    const uint32_t since = SecondsNow();
    constexpr uint32_t kSent = 300;
    auto reading = startReading(reader, kSent);
    for (uint32_t i = 0; i < kSent; ++i) {
        sent.push_back(TestFrame(60 + (i * 37) % 1455, i, firstMac_, secondMac_));
        reading->awaitRoom(i);
        uint32_t written = 0;
        ASSERT_EQ(lib_.writeAdapter(writer, sent.back().data(),
                                    static_cast<uint32_t>(sent.back().size()), &written),
                  1);
    }
    ExpectFramesInOrder(reading->records.get(), sent, since, SecondsNow());
    EXPECT_EQ(log(reader).packetLoss, 0u);
}

// A quiet reader sleeps in DriverWaitAdapter: a frame, the reader's event or a close wakes it; a
// link that goes down wakes one wait, not every one after it; a deleted interface cannot tell.
TEST_P(InterfaceCapture2000, AWaitForFramesEndsOnAFrameTheEventOrAClose) {
    DriverWaitAdapterProc wait = nullptr;
    ASSERT_TRUE(Bind(module_, "DriverWaitAdapter", &wait));
    win::UniqueHandle event(win::CreateEvent(nullptr, win::FALSE, win::FALSE, nullptr));
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    constexpr uint32_t kLong = 60000;
    EXPECT_EQ(wait(block, event.get(), 20), DRIVER_WAIT_TIMEOUT);
    win::SetEvent(event.get());
    EXPECT_EQ(wait(block, event.get(), kLong), DRIVER_WAIT_EVENT);

    RawSocket other(space_->second());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.send(TestFrame(100, 1, firstMac_, secondMac_)));
    EXPECT_EQ(wait(block, event.get(), kLong), DRIVER_WAIT_INPUT);
    ASSERT_EQ(readFrames(block, 1).size(), 1u);
    EXPECT_EQ(wait(block, event.get(), 20), DRIVER_WAIT_TIMEOUT);

    ASSERT_TRUE(space_->setLink(space_->first(), false));
    EXPECT_EQ(wait(block, event.get(), kLong), DRIVER_WAIT_INPUT);
    EXPECT_EQ(wait(block, event.get(), 20), DRIVER_WAIT_TIMEOUT);
    ASSERT_TRUE(space_->setLink(space_->first(), true));

    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lib_.closeAdapter(block);
    });
    EXPECT_EQ(wait(block, event.get(), kLong), DRIVER_WAIT_CANNOT_TELL);
    closer.join();
    blocks_.clear();
    EXPECT_EQ(wait(block, event.get(), 20), DRIVER_WAIT_CANNOT_TELL);

    block = open(0);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(space_->removeLink(space_->first()));
    EXPECT_EQ(wait(block, event.get(), kLong), DRIVER_WAIT_CANNOT_TELL);
}

INSTANTIATE_TEST_SUITE_P(Windows2000, InterfaceCapture2000, ::testing::Values(kLibraries[2]),
                         [](const auto& info) { return std::string("os") + info.param.os; });

// Without the right to open packet sockets an interface is listed all the same, by each family's
// library: opening it makes no socket, and its first use fails, saying on standard error what the
// start lacks.
TEST(InterfaceCaptureRight, WithoutItTheInterfaceIsListedAndItsFirstUseSaysWhatIsMissing) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("right");
    ASSERT_TRUE(space.ok()) << space.error();
    for (const LibraryCase& library : kLibraries) {
        SCOPED_TRACE(library.library);
        drivers_testing::StandInMachine machine(library.os, 0);
        // The command it gives names the program of the stand-in's own folder.
        const std::string line =
            "adapter " + space.first() + ": socket: " + std::strerror(EPERM) + ": capture on " +
            space.first() +
            " needs the right to open packet sockets (CAP_NET_RAW), which this start lacks; start "
            "the program through sudo, as README says: sudo -E " +
            (win::ProgramFolder() / "Tarnwick").string() + "\n";
        std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / library.file,
                                   machine.binDir() / library.file);
        const std::string path = machine.installDir().string() + "\\bin\\" + library.library;
        const win::HMODULE module = win::LoadLibrary(path.c_str());
        ASSERT_NE(module, nullptr);
        Exports lib;
        ASSERT_TRUE(BindAll(module, &lib));
        std::thread([&] {
            drivers_testing::InsideNamespace inside(space);
            ASSERT_TRUE(inside.ok());
            ASSERT_TRUE(drivers_testing::DropPacketSocketRight());
            drivers::testing::RebootWithInterfaces({space.first()}, 2);
            EXPECT_EQ(drivers::testing::AdapterCount(), 3u);
            ASSERT_GE(lib.checkConsistency(), 0);
            ASSERT_EQ(lib.loadDriver(kProductKey), 1);
            char names[8192];
            uint32_t length = sizeof(names);
            ASSERT_EQ(lib.getAdapterNames(names, &length), 0);
            // The families walk their keys in orders of their own.
            AdapterHandleBlock* block = nullptr;
            for (const char* name = names; *name; name += std::strlen(name) + 1) {
                block = lib.openAdapter(kProductKey, name);
                ASSERT_NE(block, nullptr) << name;
                char description[ADAPTER_DESCRIPTION_SIZE] = {};
                uint8_t mac[ADAPTER_MAC_SIZE] = {};
                uint32_t speed = 0;
                EXPECT_EQ(lib.getAdapterInfo(block, description, mac, &speed), 1);
                if (std::string(description).find(space.first() + " (veth") != std::string::npos)
                    break;
                lib.closeAdapter(block);
                block = nullptr;
            }
            ASSERT_NE(block, nullptr) << "the interface is not listed";
            testing::internal::CaptureStderr();
            DriverLog counters{};
            EXPECT_EQ(lib.getLog(block, &counters), 0);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
            lib.closeAdapter(block);
            lib.unloadDriver();
        }).join();
        win::FreeLibrary(module);
    }
}

}  // namespace
