#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/family.h"
#include "drivers/snare_ioctl.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "test_support.h"
#include "win/error.h"
#include "win/services.h"

namespace {

using drivers::Family;
using drivers_test::Frame;
using drivers_test::Le32;

void StartSnare2000() {
    win::SC_HANDLE manager = win::OpenSCManager(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    win::SC_HANDLE service =
        win::OpenService(manager, "Snare2000", win::SERVICE_START | win::SERVICE_QUERY_STATUS);
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(win::StartService(service, 0, nullptr));
    win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);
}

win::HANDLE OpenDevice(const std::string& name) {
    return win::CreateFile(("\\\\.\\" + name).c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0,
                           nullptr, win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
}

win::HANDLE OpenAdapterDevice(size_t index) {
    return OpenDevice(drivers::AdapterName(Family::Windows2000, index).substr(8));
}

struct Handle {
    explicit Handle(win::HANDLE h) : handle(h) {}
    ~Handle() {
        if (handle != win::INVALID_HANDLE_VALUE)
            win::CloseHandle(handle);
    }
    win::HANDLE handle;
};

bool Control(win::HANDLE device, uint32_t code, void* buffer, uint32_t inSize, uint32_t outSize,
             win::DWORD* returned) {
    return win::DeviceIoControl(device, code, inSize ? buffer : nullptr, inSize,
                                outSize ? buffer : nullptr, outSize, returned, nullptr);
}

std::vector<uint8_t> OidRecord(uint32_t oid, uint32_t length, uint32_t value = 0) {
    std::vector<uint8_t> record(length + 11, 0);
    std::memcpy(record.data(), &oid, 4);
    std::memcpy(record.data() + 4, &length, 4);
    std::memcpy(record.data() + 8, &value, std::min<uint32_t>(length, 4));
    return record;
}

TEST(Snare2000, DevicesAppearWhenTheServiceStarts) {
    drivers_testing::StandInMachine machine("2000", 3);
    EXPECT_EQ(OpenDevice("Snare2000"), win::INVALID_HANDLE_VALUE);
    StartSnare2000();
    Handle control(OpenDevice("Snare2000"));
    ASSERT_NE(control.handle, win::INVALID_HANDLE_VALUE);
    std::vector<uint8_t> state(snare::kBindingStateSize, 0xEE);
    win::DWORD returned = 0;
    ASSERT_TRUE(Control(control.handle, snare::PROT_IOCTL_BINDING_STATE, state.data(), 0,
                        static_cast<uint32_t>(state.size()), &returned));
    EXPECT_EQ(returned, snare::kBindingStateSize);
    EXPECT_EQ(Le32(state.data()), 3u);
    Handle adapter(OpenAdapterDevice(2));
    EXPECT_NE(adapter.handle, win::INVALID_HANDLE_VALUE);
}

TEST(Snare2000, AdapterAnswersVersionDescriptionAndNdisRequests) {
    drivers_testing::StandInMachine machine("2000");
    StartSnare2000();
    Handle adapter(OpenAdapterDevice(1));
    ASSERT_NE(adapter.handle, win::INVALID_HANDLE_VALUE);
    win::DWORD returned = 0;

    uint8_t version[8] = {};
    ASSERT_TRUE(Control(adapter.handle, snare::PROT_IOCTL_GET_VERSION, version, 0, 8, &returned));
    EXPECT_EQ(Le32(version), 4u);
    EXPECT_EQ(Le32(version + 4), 0u);

    uint8_t description[256] = {};
    ASSERT_TRUE(
        Control(adapter.handle, snare::PROT_IOCTL_GET_DESCRIPTION, description, 0, 256, &returned));
    EXPECT_EQ(description[0], 'S');
    EXPECT_EQ(description[1], 0);
    const uint8_t mark[] = {0x20, 0x00, 0x2D, 0x00, 0x20, 0x00, 0xD1, 0x30, 0xB1};
    EXPECT_NE(std::search(description, description + 256, mark, mark + 9), description + 256);

    auto address = OidRecord(snare::OID_802_3_CURRENT_ADDRESS, 6);
    ASSERT_TRUE(Control(adapter.handle, snare::PROT_IOCTL_OID_QUERY, address.data(),
                        static_cast<uint32_t>(address.size()),
                        static_cast<uint32_t>(address.size()), &returned));
    EXPECT_EQ(0, std::memcmp(address.data() + 8, drivers::testing::AdapterAddress(1).data(), 6));

    auto speed = OidRecord(snare::OID_GEN_LINK_SPEED, 4);
    ASSERT_TRUE(
        Control(adapter.handle, snare::PROT_IOCTL_OID_QUERY, speed.data(), 15, 15, &returned));
    EXPECT_EQ(Le32(speed.data() + 8), 1000000u);

    auto filter = OidRecord(snare::OID_GEN_CURRENT_PACKET_FILTER, 4, 0x20);
    ASSERT_TRUE(
        Control(adapter.handle, snare::PROT_IOCTL_OID_SET, filter.data(), 15, 15, &returned));
    auto query = OidRecord(snare::OID_GEN_CURRENT_PACKET_FILTER, 4);
    ASSERT_TRUE(
        Control(adapter.handle, snare::PROT_IOCTL_OID_QUERY, query.data(), 15, 15, &returned));
    EXPECT_EQ(Le32(query.data() + 8), 0x20u);

    // A record shorter than its own data length is refused.
    auto shortRecord = OidRecord(snare::OID_GEN_LINK_SPEED, 4);
    EXPECT_FALSE(Control(adapter.handle, snare::PROT_IOCTL_OID_QUERY, shortRecord.data(), 10, 15,
                         &returned));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    auto unknown = OidRecord(0x12345678, 4);
    EXPECT_FALSE(
        Control(adapter.handle, snare::PROT_IOCTL_OID_QUERY, unknown.data(), 15, 15, &returned));
}

TEST(Snare2000, ReadsAndWritesAsFilesWithAbsoluteDayStamps) {
    drivers_testing::StandInMachine machine("2000");
    StartSnare2000();
    Handle first(OpenAdapterDevice(0));
    Handle second(OpenAdapterDevice(1));
    const auto frame = Frame(200, drivers::testing::AdapterAddress(0));
    win::DWORD written = 0;
    ASSERT_TRUE(win::WriteFile(first.handle, frame.data(), 200, &written, nullptr));
    EXPECT_EQ(written, 200u);

    std::vector<uint8_t> record(1600);
    win::DWORD got = 0;
    ASSERT_TRUE(win::ReadFile(second.handle, record.data(), 1600, &got, nullptr));
    ASSERT_EQ(got, 208u);
    EXPECT_GT(Le32(record.data()), 738000u);  // an absolute day number after 2021
    EXPECT_EQ(0, std::memcmp(record.data() + 8, frame.data(), frame.size()));
    ASSERT_TRUE(win::ReadFile(second.handle, record.data(), 1600, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // The sender sees its own frame too.
    ASSERT_TRUE(win::ReadFile(first.handle, record.data(), 1600, &got, nullptr));
    EXPECT_EQ(got, 208u);

    uint8_t log[56] = {};
    win::DWORD returned = 0;
    drivers::testing::SetErrorCounters(1, 7, 0, 0);
    ASSERT_TRUE(Control(second.handle, snare::PROT_IOCTL_GET_LOG, log, 0, 56, &returned));
    EXPECT_EQ(returned, 56u);
    EXPECT_EQ(Le32(log + 12), 7u);
    EXPECT_FALSE(Control(second.handle, snare::PROT_IOCTL_GET_LOG, log, 0, 40, &returned));
}

}  // namespace
