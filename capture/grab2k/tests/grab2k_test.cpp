#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_io.h"
#include "capture/driver_interface.h"
#include "capture_testing/grab_tests.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

namespace {

using capture_testing::ExpectAdapterInfo;
using capture_testing::ExpectDriverVersion;
using capture_testing::Frame;
using capture_testing::Names;
using capture_testing::ReadRecordOf;
using drivers_testing::kProductKey;

constexpr char kService[] = "SYSTEM\\CurrentControlSet\\Services\\snare2000";

std::string AdapterName(size_t index) {
    return drivers::AdapterName(drivers::Family::Windows2000, index);
}

// Sets the driver file's last write to noon UTC of the day.
void DateDriverFile(const std::filesystem::path& file, int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    const timespec time{timegm(&date), 0};
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class Grab2k : public ::testing::Test {
  protected:
    Grab2k() : machine_("2000", 2) {}
    ~Grab2k() override {
        for (auto* block : blocks_)
            DriverCloseAdapter(block);
    }

    AdapterHandleBlock* open(size_t index) {
        AdapterHandleBlock* block = DriverOpenAdapter(kProductKey, AdapterName(index).c_str());
        if (block)
            blocks_.push_back(block);
        return block;
    }
    void close(AdapterHandleBlock* block) {
        std::erase(blocks_, block);
        DriverCloseAdapter(block);
    }

    drivers_testing::StandInMachine machine_;
    std::vector<AdapterHandleBlock*> blocks_;
};

// Loads the driver once for the tests that need it running.
class Grab2kLoaded : public Grab2k {
  protected:
    void SetUp() override { ASSERT_EQ(LoadDriver(kProductKey), 1); }
};

TEST_F(Grab2k, ConsistencyFollowsTheServiceAndTheDriverFile) {
    EXPECT_EQ(CheckDrverConsistency(), 0);
    DateDriverFile(machine_.protocolDriverFile(), 2001, 7, 13);
    EXPECT_EQ(CheckDrverConsistency(), 0);
    DateDriverFile(machine_.protocolDriverFile(), 1969, 7, 13);
    EXPECT_EQ(CheckDrverConsistency(), -1);
    std::filesystem::remove(machine_.protocolDriverFile());
    EXPECT_EQ(CheckDrverConsistency(), -1);
    drivers_testing::DeleteMachineTree(kService);
    EXPECT_EQ(CheckDrverConsistency(), -1);
}

// Whether an old driver file sets the legacy list, which then comes from the registry alone
// (the driver is not even started).
bool LegacyListWorks(const std::filesystem::path& driverFile) {
    DateDriverFile(driverFile, 2001, 7, 12);
    if (CheckDrverConsistency() != 1)
        return false;
    const std::vector<std::string> expected{AdapterName(0), AdapterName(1)};
    const capture_testing::AdapterList listed = capture_testing::ListAdapters();
    return listed.result == 0 && listed.names == expected;
}

// The legacy flag lasts for the run, so it is set in a child process.
TEST_F(Grab2k, ADriverFromBefore13July2001ListsAdaptersWithoutAskingTheDriver) {
    EXPECT_EXIT(std::_Exit(LegacyListWorks(machine_.protocolDriverFile()) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Grab2k, AdapterListNeedsTheDriverBound) {
    char names[8192];
    uint32_t length = sizeof(names);
    EXPECT_EQ(DriverGetAdapterNames(names, &length), -1);  // not started
    ASSERT_EQ(LoadDriver(nullptr), 1);
    EXPECT_EQ(LoadDriver(nullptr), 1);  // already running
    ASSERT_EQ(DriverGetAdapterNames(names, &length), 0);
    EXPECT_EQ(Names(names), (std::vector{AdapterName(0), AdapterName(1)}));

    drivers::testing::FailRequests(drivers::Request::BindingState, 1, 31);
    EXPECT_EQ(DriverGetAdapterNames(names, &length), 0);  // asked again after 500 ms
    drivers::testing::FailRequests(drivers::Request::BindingState, 2, 31);
    EXPECT_EQ(DriverGetAdapterNames(names, &length), -1);

    length = 0;
    EXPECT_EQ(DriverGetAdapterNames(names, &length), -1);
    length = 20;
    EXPECT_EQ(DriverGetAdapterNames(names, &length), 234);  // ERROR_MORE_DATA
    // The size it asks for is enough.
    ASSERT_GT(length, 20u);
    ASSERT_LE(length, sizeof(names));
    ASSERT_EQ(DriverGetAdapterNames(names, &length), 0);
    EXPECT_EQ(Names(names), (std::vector{AdapterName(0), AdapterName(1)}));
}

TEST_F(Grab2k, ServiceThatCannotStart) {
    drivers_testing::DeleteMachineTree(kService);
    EXPECT_EQ(LoadDriver(nullptr), 0);
}

TEST_F(Grab2kLoaded, ParametersLiveUnderTheDriverService) {
    uint32_t value = 0;
    ASSERT_EQ(DriverGetPara(kProductKey, "RcvBuf", &value), 0);
    EXPECT_EQ(value, 8192u);
    const uint32_t size = 64;
    ASSERT_EQ(DriverSetPara(nullptr, "RcvBuf", &size), 0);
    EXPECT_EQ(
        drivers_testing::ReadMachineTextForTest(std::string(kService) + "\\Parameters", "RcvBuf")
            .size(),
        1u);  // 64 = '@' as text
}

TEST_F(Grab2kLoaded, OpensAdapterDevicesOnly) {
    EXPECT_EQ(DriverOpenAdapter(kProductKey, "\\Device\\snare2000"), nullptr);
    EXPECT_EQ(DriverOpenAdapter(kProductKey, "\\Device\\SNARE2000"), nullptr);
    EXPECT_EQ(DriverOpenAdapter(kProductKey, "\\Dev"), nullptr);
    EXPECT_EQ(DriverOpenAdapter(kProductKey, "\\Device\\nothing"), nullptr);
    EXPECT_EQ(DriverOpenAdapter(kProductKey, nullptr), nullptr);
    AdapterHandleBlock* block = open(1);
    ASSERT_NE(block, nullptr);

    ASSERT_NO_FATAL_FAILURE(ExpectDriverVersion(block, 400));
    drivers_testing::ScopedEnvironment old("TARNWICK_DRIVER_VERSION", "3.99");
    ASSERT_NO_FATAL_FAILURE(ExpectDriverVersion(block, 399));

    ExpectAdapterInfo(block, "Simulated Ethernet Adapter 2", 1);
}

TEST_F(Grab2kLoaded, OwnerRecordsOfNdisRequestsHoldTheirDataOnly) {
    AdapterHandleBlock* block = open(0);
    ASSERT_NE(block, nullptr);
    // Exactly 8 + length bytes, as the caller allocates them.
    auto* record = static_cast<OidRequestRecord*>(std::malloc(8 + 6));
    record->oid = 0x01010102;
    record->length = 6;
    ASSERT_EQ(DriverOidQuery(block, record), 1);
    EXPECT_EQ(0,
              std::memcmp(OidRequestData(record), drivers::testing::AdapterAddress(0).data(), 6));
    std::free(record);

    auto* filter = static_cast<OidRequestRecord*>(std::malloc(8 + 4));
    filter->oid = 0x0001010E;
    filter->length = 4;
    std::memset(OidRequestData(filter), 0, 4);
    ASSERT_EQ(DriverOidQuery(block, filter), 1);
    EXPECT_EQ(OidRequestData(filter)[0], 0x20);  // promiscuous since the open
    OidRequestData(filter)[0] = 0x01;
    ASSERT_EQ(DriverOidRequest(block, filter), 1);
    std::free(filter);

    OidRequestRecord huge{0x0001010E, 0xFFFFFFF0};
    EXPECT_EQ(DriverOidQuery(block, &huge), 0);
}

TEST_F(Grab2kLoaded, FrameWrittenOnOneAdapterIsReadOnAnotherWithARebasedStamp) {
    AdapterHandleBlock* first = open(0);
    AdapterHandleBlock* second = open(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto frame = Frame(500, drivers::testing::AdapterAddress(0));
    uint32_t sent = 0;
    ASSERT_EQ(DriverWriteAdapter(first, frame.data(), 500, &sent), 1);
    EXPECT_EQ(sent, 500u);
    DriverPacketRecord record{};
    ASSERT_NO_FATAL_FAILURE(ReadRecordOf(second, frame, record));
    EXPECT_GT(record.time.timeHigh, 9000u);
    EXPECT_LT(record.time.timeHigh, 30000u);
    uint32_t got = 0;
    ASSERT_EQ(DriverReadAdapter(second, &record, sizeof(record), &got), 1);
    EXPECT_EQ(got, 0u);

    drivers::testing::InjectFrame(1, frame, drivers::testing::RawStamp(0x40000000, 3));
    ASSERT_EQ(DriverReadAdapter(second, &record, sizeof(record), &got), 1);
    EXPECT_EQ(record.time.timeHigh, 0x40000000u);
}

TEST_F(Grab2kLoaded, ShortFramesPaddedWhenOwnCountedWhenForeign) {
    AdapterHandleBlock* first = open(0);
    AdapterHandleBlock* second = open(1);
    const auto frame = Frame(42, drivers::testing::AdapterAddress(0));
    uint32_t sent = 0;
    ASSERT_EQ(DriverWriteAdapter(first, frame.data(), 42, &sent), 1);

    uint8_t buffer[1600];
    std::memset(buffer, 0xEE, sizeof(buffer));
    uint32_t got = 0;
    ASSERT_EQ(DriverReadAdapter(first, buffer, sizeof(buffer), &got), 1);  // its own loopback
    ASSERT_EQ(got, 68u);
    EXPECT_TRUE(std::all_of(buffer + 50, buffer + 68, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(buffer[68], 0xEE);

    // On the other adapter the wire padded it; a runt from another station stays short.
    ASSERT_EQ(DriverReadAdapter(second, buffer, sizeof(buffer), &got), 1);
    EXPECT_EQ(got, 68u);
    drivers::testing::InjectFrame(1, frame);
    ASSERT_EQ(DriverReadAdapter(second, buffer, sizeof(buffer), &got), 1);
    EXPECT_EQ(got, 50u);
    DriverLog log{};
    ASSERT_EQ(DriverGetLog(second, &log), 1);
    EXPECT_EQ(log.shortPackets, 1u);
    EXPECT_EQ(log.longPackets, 0u);

    // The padding stays inside a buffer too small for it.
    ASSERT_EQ(DriverWriteAdapter(first, frame.data(), 42, &sent), 1);
    std::memset(buffer, 0xEE, sizeof(buffer));
    ASSERT_EQ(DriverReadAdapter(first, buffer, 60, &got), 1);
    EXPECT_EQ(got, 60u);
    EXPECT_EQ(buffer[60], 0xEE);
}

TEST_F(Grab2kLoaded, LongFramesCountedAndCut) {
    AdapterHandleBlock* block = open(0);
    const auto other = drivers::testing::AdapterAddress(1);
    std::vector<uint8_t> buffer(1600);
    uint32_t got = 0;
    drivers::testing::InjectFrame(0, Frame(1516, other));
    ASSERT_EQ(DriverReadAdapter(block, buffer.data(), 1600, &got), 1);
    EXPECT_EQ(got, 1524u);
    drivers::testing::InjectFrame(0, Frame(1530, other));
    ASSERT_EQ(DriverReadAdapter(block, buffer.data(), 1600, &got), 1);
    EXPECT_EQ(got, 1526u);
    DriverLog log{};
    ASSERT_EQ(DriverGetLog(block, &log), 1);
    EXPECT_EQ(log.longPackets, 2u);
    EXPECT_EQ(log.packetLoss, 0u);
    EXPECT_EQ(log.driverWords[0], 0xFFFFFFFFu);
    ASSERT_EQ(DriverResetLog(block), 1);
    ASSERT_EQ(DriverGetLog(block, &log), 1);
    EXPECT_EQ(log.longPackets, 0u);
}

TEST_F(Grab2kLoaded, ReadsThatCannotHoldARecordFail) {
    AdapterHandleBlock* block = open(0);
    std::vector<uint8_t> buffer(1600);
    uint32_t got = 0;
    for (uint32_t misreported : {1u, 7u}) {
        drivers::testing::InjectFrame(0, Frame(60, {}));
        drivers::testing::MisreportReads(1, misreported);
        EXPECT_EQ(DriverReadAdapter(block, buffer.data(), 100, &got), 0) << misreported;
    }
    // A length beyond the buffer never reaches the caller.
    drivers::testing::InjectFrame(0, Frame(60, {}));
    drivers::testing::MisreportReads(1, 3000);
    ASSERT_EQ(DriverReadAdapter(block, buffer.data(), 100, &got), 1);
    EXPECT_EQ(got, 100u);
    drivers::testing::FailRequests(drivers::Request::Read, 1, 31);
    EXPECT_EQ(DriverReadAdapter(block, buffer.data(), 1600, &got), 0);
}

TEST_F(Grab2kLoaded, ClosingWaitsForAReadInProgress) {
    capture_testing::CloseWhileReading(AdapterName(0).c_str(), 40);
}

TEST(DescriptionText, CutsBeforeThePacketSchedulerAndStaysInItsBuffer) {
    auto utf16 = [](const std::u16string& text) {
        std::vector<uint8_t> bytes(256, 0);
        for (size_t i = 0; i < text.size() && 2 * i + 1 < bytes.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(text[i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
        }
        return bytes;
    };
    char description[256];
    auto plain = utf16(u"Plain NIC");
    grab2k::DescriptionText(plain.data(), plain.size(), description, sizeof(description));
    EXPECT_STREQ(description, "Plain NIC");

    auto scheduled = utf16(u"NIC - \u30D1\u30B1\u30C3\u30C8");
    grab2k::DescriptionText(scheduled.data(), scheduled.size(), description, sizeof(description));
    EXPECT_STREQ(description, "NIC");

    auto full = utf16(std::u16string(128, u'x'));  // no terminator in the 256 bytes
    grab2k::DescriptionText(full.data(), full.size(), description, sizeof(description));
    EXPECT_EQ(std::strlen(description), 128u);
}

}  // namespace
