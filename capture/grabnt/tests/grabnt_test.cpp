#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/driver_interface.h"
#include "capture_testing/grab_tests.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

namespace {

using capture_testing::Frame;
using drivers_testing::kProductKey;

constexpr char kServices[] = "SYSTEM\\CurrentControlSet\\Services\\";

void NdisService(const std::string& name, const char* group, const char* display,
                 const std::vector<std::string>& exports) {
    drivers_testing::WriteMachineText(kServices + name, "Group", group);
    drivers_testing::WriteMachineText(kServices + name, "DisplayName", display);
    drivers_testing::WriteMachineMultiText(kServices + name + "\\Linkage", "Export", exports);
}

class GrabNt : public ::testing::Test {
  protected:
    explicit GrabNt(size_t adapters = 2) : machine_("nt4", adapters) {}
    ~GrabNt() override { UnloadDriver(); }

    std::vector<std::string> list() {
        const capture_testing::AdapterList listed = capture_testing::ListAdapters();
        EXPECT_EQ(listed.result, 0);
        return listed.names;
    }
    std::string display(const std::string& name) {
        AdapterHandleBlock* block = DriverOpenAdapter(kProductKey, name.c_str());
        if (!block)
            return "<no open>";
        char text[256] = {};
        uint8_t mac[8];
        uint32_t speed;
        const int found = DriverGetAdapterInfo(block, text, mac, &speed);
        DriverCloseAdapter(block);
        return found ? text : "<not listed>";
    }

    drivers_testing::StandInMachine machine_;
};

TEST_F(GrabNt, InstallsAndStartsTheDriverService) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    const auto image =
        drivers_testing::ReadMachineTextForTest(kServices + std::string("SnareNT"), "ImagePath");
    EXPECT_EQ(image, machine_.installDir().string() + "\\bin\\SnareNT.sys");
    // Installed and running already: both count as success.
    UnloadDriver();
    EXPECT_EQ(LoadDriver(kProductKey), 1);
    EXPECT_EQ(LoadDriver("SOFTWARE\\Nobody"), 0);
}

TEST_F(GrabNt, FailsWithoutItsDriverFileOrOffTheNtPlatform) {
    std::filesystem::remove(machine_.binDir() / "SnareNT.sys");
    EXPECT_EQ(LoadDriver(kProductKey), 0);
    drivers_testing::ScopedEnvironment windows95("TARNWICK_OS", "95");
    EXPECT_EQ(LoadDriver(kProductKey), 0);
}

TEST_F(GrabNt, ListsNdisServicesByTheirExports) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    EXPECT_EQ(list(), (std::vector<std::string>{"\\Device\\SimNet1", "\\Device\\SimNet2"}));
    EXPECT_EQ(display("\\Device\\SimNet2"), "[2] Simulated Ethernet Adapter 2");
}

class GrabNtOwnServices : public GrabNt {
  protected:
    GrabNtOwnServices() : GrabNt(0) {}
};

TEST_F(GrabNtOwnServices, AServiceWithThreeExportsGivesFirstThirdSecond) {
    NdisService("AAdapter", "NDIS", "Card A", {"\\Device\\A1"});
    NdisService("AsyncMac", "NDIS", "Dial-up", {"\\Device\\AsyncMac1"});
    NdisService("BAdapter", "NDIS", "Card B", {"\\Device\\B1", "\\Device\\B2", "\\Device\\B3"});
    NdisService("CProtocol", "PNP_TDI", "Not a card", {"\\Device\\C1"});
    drivers_testing::WriteMachineText(kServices + std::string("DNoLinkage"), "Group", "NDIS");
    drivers_testing::WriteMachineText(kServices + std::string("DNoLinkage"), "DisplayName", "D");
    NdisService("ENdisLower", "ndis", "Wrong case", {"\\Device\\E1"});

    EXPECT_EQ(list(), (std::vector<std::string>{"\\Device\\A1", "\\Device\\B1", "\\Device\\B3",
                                                "\\Device\\B2"}));
}

TEST_F(GrabNtOwnServices, AtMostFourFurtherExportsAreQueued) {
    NdisService("Many", "NDIS", "Many",
                {"\\D\\1", "\\D\\2", "\\D\\3", "\\D\\4", "\\D\\5", "\\D\\6"});
    EXPECT_EQ(list(), (std::vector<std::string>{"\\D\\1", "\\D\\5", "\\D\\4", "\\D\\3", "\\D\\2"}));
}

class GrabNtNine : public GrabNt {
  protected:
    GrabNtNine() : GrabNt(9) {}
};

TEST_F(GrabNtNine, NineQualifyingAdaptersGiveEight) {
    EXPECT_EQ(list().size(), 8u);
}

TEST_F(GrabNt, FrameWrittenOnOneAdapterIsReadOnAnotherWithARebasedStamp) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    list();
    AdapterHandleBlock* block = DriverOpenAdapter(kProductKey, "\\Device\\SimNet2");
    ASSERT_NE(block, nullptr);
    const auto frame = Frame(300, drivers::testing::AdapterAddress(0));
    ASSERT_TRUE(drivers::testing::Transmit(0, frame));
    DriverPacketRecord record{};
    ASSERT_NO_FATAL_FAILURE(capture_testing::ReadRecordOf(block, frame, record));
    EXPECT_GT(record.time.timeHigh, 9000u);  // after 2021 in days since 1997
    EXPECT_LT(record.time.timeHigh, 30000u);

    drivers::testing::InjectFrame(1, frame, drivers::testing::RawStamp(729024 + 2200, 9));
    uint32_t got = 0;
    ASSERT_EQ(DriverReadAdapter(block, &record, sizeof(record), &got), 1);
    EXPECT_EQ(record.time.timeHigh, 2200u);

    uint32_t sent = 0;
    drivers::testing::WireTap tap(0);
    ASSERT_EQ(DriverWriteAdapter(block, frame.data(), 300, &sent), 1);
    EXPECT_EQ(tap.next(), frame);
    DriverCloseAdapter(block);
}

TEST_F(GrabNt, ClosingWaitsForAReadInProgress) {
    ASSERT_EQ(LoadDriver(kProductKey), 1);
    capture_testing::CloseWhileReading("\\Device\\SimNet1", 60);
}

}  // namespace
