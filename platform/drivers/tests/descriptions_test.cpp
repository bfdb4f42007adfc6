#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "test_support.h"

namespace {

using drivers_test::MachineText;
using namespace std::string_literals;

constexpr char kServices[] = "SYSTEM\\CurrentControlSet\\Services\\";

TEST(AdapterDescriptions, Windows95EnumTreeAndNetworkClass) {
    drivers_testing::StandInMachine machine("95", 3);
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0002", "Class"), "Net"s + '\0');
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0002", "Driver"), "Net\\0002"s + '\0');
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0002", "DeviceDesc"),
              "Simulated Ethernet Adapter 3"s + '\0');
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0002\\Bindings", "MSTCP\\0002"), "\0"s);
    EXPECT_EQ(MachineText(kServices + "Class\\Net\\0002"s, "DeviceVxDs"), "simnet.vxd"s + '\0');
    EXPECT_EQ(drivers::AdapterName(drivers::Family::Windows95, 2), "0002");
}

TEST(AdapterDescriptions, Nt4NdisServicesWithLinkage) {
    drivers_testing::StandInMachine machine("nt4", 2);
    EXPECT_EQ(MachineText(kServices + "SimNet2"s, "Group"), "NDIS"s + '\0');
    EXPECT_EQ(MachineText(kServices + "SimNet2"s, "DisplayName"),
              "Simulated Ethernet Adapter 2"s + '\0');
    EXPECT_EQ(MachineText(kServices + "SimNet2\\Linkage"s, "Export"),
              "\\Device\\SimNet2"s + '\0' + '\0');
}

TEST(AdapterDescriptions, Windows2000ProtocolServiceLinkageAndDriverFile) {
    drivers_testing::StandInMachine machine("2000", 2);
    const std::string first = drivers::AdapterName(drivers::Family::Windows2000, 0);
    const std::string second = drivers::AdapterName(drivers::Family::Windows2000, 1);
    EXPECT_EQ(first.rfind("\\Device\\snare2000_{", 0), 0u);
    EXPECT_EQ(MachineText(kServices + "snare2000\\Linkage"s, "Export"),
              first + '\0' + second + '\0' + '\0');
    EXPECT_NE(MachineText(kServices + "snare2000"s, "Group"), "NDIS"s + '\0');
    EXPECT_TRUE(std::filesystem::exists(machine.protocolDriverFile()));
    win::HKEY parameters = nullptr;
    ASSERT_EQ(
        win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, (kServices + "snare2000\\Parameters"s).c_str(),
                          0, win::KEY_READ, &parameters),
        win::ERROR_SUCCESS);
    win::DWORD rcvBuf = 0, size = sizeof(rcvBuf);
    EXPECT_EQ(win::RegQueryValueEx(parameters, "RcvBuf", nullptr, nullptr,
                                   reinterpret_cast<win::BYTE*>(&rcvBuf), &size),
              win::ERROR_SUCCESS);
    EXPECT_EQ(rcvBuf, 8192u);
    win::RegCloseKey(parameters);
}

TEST(AdapterDescriptions, AdapterKeysLastOnlyForTheRunTheServiceStays) {
    drivers_testing::StandInMachine machine("2000", 2);
    machine.registry().reload();
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0000", "Class"), "<no key>");
    EXPECT_EQ(MachineText(kServices + "SimNet1"s, "Group"), "<no key>");
    EXPECT_EQ(MachineText(kServices + "snare2000\\Linkage"s, "Export"), "<no key>");
    EXPECT_EQ(MachineText(kServices + "snare2000"s, "DisplayName"), "snare2000"s + '\0');
}

TEST(AdapterDescriptions, RebootWithFewerAdaptersDropsTheOldKeys) {
    drivers_testing::StandInMachine machine("95", 3);
    drivers::testing::Reboot(1);
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0000", "Class"), "Net"s + '\0');
    EXPECT_EQ(MachineText("Enum\\Root\\Net\\0001", "Class"), "<no key>");
    EXPECT_EQ(MachineText(kServices + "SimNet2"s, "Group"), "<no key>");
}

}  // namespace
