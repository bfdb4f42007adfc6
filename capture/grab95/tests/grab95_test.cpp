#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "capture/driver_interface.h"
#include "capture_testing/grab_tests.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

namespace {

using capture_testing::ExpectAdapterInfo;
using capture_testing::ExpectDriverVersion;
using capture_testing::Frame;
using capture_testing::ListAdapters;
using capture_testing::Names;
using capture_testing::ReadRecordOf;
using drivers_testing::kProductKey;

// Days since 1997-01-01 of today (the tests run in UTC).
uint32_t DaysSince1997() {
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<uint32_t>(days.time_since_epoch().count() + 719162 - 729024);
}

class Grab95 : public ::testing::Test {
  protected:
    explicit Grab95(size_t adapters = 2) : machine_("95", adapters) {}
    ~Grab95() override { UnloadDriver(); }

    AdapterHandleBlock* openLoaded(size_t adapter) {
        EXPECT_EQ(LoadDriver(kProductKey), 1);
        EXPECT_EQ(ListAdapters().result, 0);
        return DriverOpenAdapter(kProductKey,
                                 drivers::AdapterName(drivers::Family::Windows95, adapter).c_str());
    }

    drivers_testing::StandInMachine machine_;
};

TEST_F(Grab95, LoadsTheDriverFromTheInstallation) {
    EXPECT_EQ(CheckDrverConsistency(), 0);
    EXPECT_EQ(LoadDriver(kProductKey), 1);
    EXPECT_EQ(UnloadDriver(), 1);
    EXPECT_EQ(LoadDriver("SOFTWARE\\Nobody"), 0);
    std::filesystem::remove(machine_.binDir() / "Snare95.vxd");
    EXPECT_EQ(LoadDriver(kProductKey), 0);
}

TEST_F(Grab95, ListsTheBoundNetworkAdapters) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    char names[64];
    uint32_t length = sizeof(names);
    ASSERT_EQ(DriverGetAdapterNames(names, &length), 0);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"0000", "0001"}));
    length = 0;
    EXPECT_EQ(DriverGetAdapterNames(names, &length), -1);
    length = 10;  // "0000\0" fits, "0001\0" and the end do not
    EXPECT_EQ(DriverGetAdapterNames(names, &length), -1);
    length = 11;
    EXPECT_EQ(DriverGetAdapterNames(names, &length), 0);
}

TEST_F(Grab95, SkipsTheDialUpAdapterAndAdaptersWithoutBindings) {
    const std::string instances = "Enum\\Root\\Net\\";
    const std::string classes = "System\\CurrentControlSet\\Services\\Class\\Net\\";
    for (const char* id : {"0002", "0003"}) {
        drivers_testing::WriteMachineText(instances + id, "Class", "Net");
        drivers_testing::WriteMachineText(instances + id, "DeviceDesc",
                                          std::string("Adapter ") + id);
        drivers_testing::WriteMachineText(instances + id, "Driver", std::string("Net\\") + id);
    }
    drivers_testing::WriteMachineText(instances + "0002\\Bindings", "MSTCP\\0002", "");
    drivers_testing::WriteMachineText(classes + "0002", "DeviceVxDs", "pppmac.vxd");
    drivers_testing::CreateMachineKey(instances + "0003\\Bindings");
    drivers_testing::WriteMachineText(classes + "0003", "DeviceVxDs", "other.vxd");
    // Another class, and a class name that differs only in case, are no network adapters.
    drivers_testing::WriteMachineText("Enum\\Root\\Net\\0004", "Class", "net");
    drivers_testing::WriteMachineText("Enum\\PCI\\Display\\0000", "Class", "Display");

    ASSERT_EQ(LoadDriver(kProductKey), 1);
    char names[256];
    uint32_t length = sizeof(names);
    ASSERT_EQ(DriverGetAdapterNames(names, &length), 0);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"0000", "0001"}));
}

class Grab95Nine : public Grab95 {
  protected:
    Grab95Nine() : Grab95(9) {}
};

TEST_F(Grab95Nine, NineQualifyingAdaptersGiveEight) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    const auto listed = ListAdapters();
    ASSERT_EQ(listed.result, 0);
    ASSERT_EQ(listed.names.size(), 8u);
    EXPECT_EQ(listed.names.back(), "0007");
}

TEST_F(Grab95, OpensAnAdapterAndDescribesIt) {
    AdapterHandleBlock* block = openLoaded(1);
    ASSERT_NE(block, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectDriverVersion(block, 400));
    ASSERT_NO_FATAL_FAILURE(ExpectAdapterInfo(block, "[2] Simulated Ethernet Adapter 2", 1));
    DriverCloseAdapter(block);

    EXPECT_EQ(DriverOpenAdapter(kProductKey, "0042"), nullptr);
    EXPECT_EQ(DriverOpenAdapter("SOFTWARE\\Nobody", "0000"), nullptr);
    drivers::testing::FailRequests(drivers::Request::OpenAdapter, 1, 31);
    EXPECT_EQ(DriverOpenAdapter(kProductKey, "0000"), nullptr);
}

TEST_F(Grab95, AdapterInfoNeedsANameFromTheList) {
    // The list holds two adapters; a third appears afterwards and is opened without a new list.
    DriverCloseAdapter(openLoaded(0));
    drivers::testing::Reboot(3);
    AdapterHandleBlock* block = DriverOpenAdapter(kProductKey, "0002");
    ASSERT_NE(block, nullptr);
    char description[256];
    uint8_t mac[8];
    uint32_t speed;
    EXPECT_EQ(DriverGetAdapterInfo(block, description, mac, &speed), 0);
    DriverCloseAdapter(block);
}

TEST_F(Grab95, FrameFromAnotherAdapterArrivesWithARebasedStamp) {
    AdapterHandleBlock* block = openLoaded(1);
    ASSERT_NE(block, nullptr);
    const auto frame = Frame(100, drivers::testing::AdapterAddress(0));
    ASSERT_TRUE(drivers::testing::Transmit(0, frame));
    DriverPacketRecord record{};
    ASSERT_NO_FATAL_FAILURE(ReadRecordOf(block, frame, record));
    EXPECT_NEAR(record.time.timeHigh, DaysSince1997(), 1);
    EXPECT_LT(record.time.timeLow, 86400000u);
    uint32_t got = 0;
    ASSERT_EQ(DriverReadAdapter(block, &record, sizeof(record), &got), 1);
    EXPECT_EQ(got, 0u);
    DriverCloseAdapter(block);
}

TEST_F(Grab95, RawStampsAreRebasedFrom1980) {
    AdapterHandleBlock* block = openLoaded(0);
    ASSERT_NE(block, nullptr);
    const auto frame = Frame(60, drivers::testing::AdapterAddress(1));
    struct Case {
        uint32_t raw, expected;
    };
    for (const Case c : {Case{6210, 0}, Case{6209, 0xFFFFFFFF}, Case{0x40000000, 0x40000000}}) {
        drivers::testing::InjectFrame(0, frame, drivers::testing::RawStamp(c.raw, 1234));
        DriverPacketRecord record{};
        uint32_t got = 0;
        ASSERT_EQ(DriverReadAdapter(block, &record, sizeof(record), &got), 1);
        EXPECT_EQ(record.time.timeHigh, c.expected) << c.raw;
        EXPECT_EQ(record.time.timeLow, 1234u);
    }
    DriverCloseAdapter(block);
}

TEST_F(Grab95, WritesLogsAndRefusedRequests) {
    AdapterHandleBlock* block = openLoaded(0);
    ASSERT_NE(block, nullptr);
    drivers::testing::WireTap tap(1);
    const auto frame = Frame(64, drivers::testing::AdapterAddress(0));
    uint32_t sent = 0;
    ASSERT_EQ(DriverWriteAdapter(block, frame.data(), 64, &sent), 1);
    EXPECT_EQ(sent, 64u);
    EXPECT_EQ(tap.next(), frame);
    EXPECT_EQ(DriverWriteAdapter(block, frame.data(), 70000, &sent), 0);

    drivers::testing::SetErrorCounters(0, 5, 6, 7);
    drivers::testing::InjectFrame(0, Frame(1516, drivers::testing::AdapterAddress(1)));
    DriverPacketRecord record{};
    uint32_t got = 0;
    while (DriverReadAdapter(block, &record, sizeof(record), &got) == 1 && got) {
    }
    DriverLog log{};
    ASSERT_EQ(DriverGetLog(block, &log), 1);
    EXPECT_EQ(log.crcErrors, 5u);
    EXPECT_EQ(log.overrunErrors, 7u);
    EXPECT_EQ(log.longPackets, 1u);
    ASSERT_EQ(DriverResetLog(block), 1);
    ASSERT_EQ(DriverGetLog(block, &log), 1);
    EXPECT_EQ(log.longPackets, 0u);

    drivers::testing::FailRequests(drivers::Request::GetLog, 1, 31);
    EXPECT_EQ(DriverGetLog(block, &log), 0);
    drivers::testing::FailRequests(drivers::Request::GetVersion, 1, 31);
    uint32_t major = 7, minor = 7;
    EXPECT_EQ(DriverGetDriverVersion(block, &major, &minor), 0);
    EXPECT_EQ(major, 7u);
    DriverCloseAdapter(block);
    EXPECT_EQ(DriverReadAdapter(block, &record, sizeof(record), &got), 0);
}

TEST_F(Grab95, ReadsThatCannotHoldARecordFail) {
    AdapterHandleBlock* block = openLoaded(0);
    ASSERT_NE(block, nullptr);
    const auto frame = Frame(60, drivers::testing::AdapterAddress(1));
    DriverPacketRecord record{};
    uint32_t got = 0;
    for (uint32_t misreported : {1u, 7u, 1000u}) {
        drivers::testing::InjectFrame(0, frame);
        drivers::testing::MisreportReads(1, misreported);
        EXPECT_EQ(DriverReadAdapter(block, &record, 100, &got), 0) << misreported;
    }
    drivers::testing::InjectFrame(0, frame);
    EXPECT_EQ(DriverReadAdapter(block, &record, 4, &got), 0);
    DriverCloseAdapter(block);
}

TEST_F(Grab95, ParametersLiveUnderTheProductKey) {
    uint32_t value = 0;
    ASSERT_EQ(DriverGetPara(kProductKey, "RcvBuf", &value), 0);
    EXPECT_EQ(value, 100u);
    const uint32_t bigger = 2000;
    ASSERT_EQ(DriverSetPara(kProductKey, "RcvBuf", &bigger), 0);
    ASSERT_EQ(DriverGetPara(kProductKey, "RcvBuf", &value), 0);
    EXPECT_EQ(value, 2000u);
    EXPECT_EQ(DriverGetPara(kProductKey, "Missing", &value), 2);  // ERROR_FILE_NOT_FOUND
    EXPECT_NE(DriverSetPara("SOFTWARE\\Nobody", "RcvBuf", &bigger), 0);
}

}  // namespace
