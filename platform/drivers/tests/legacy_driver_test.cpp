#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/family.h"
#include "drivers/snare_ioctl.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "test_support.h"
#include "win/error.h"
#include "win/services.h"
#include "win/system.h"
#include "win_testing/temp_dir.h"

namespace {

using drivers::Family;
using drivers_test::Frame;

// One control handle of a legacy driver, with the requests built as the libraries build them.
class Session {
  public:
    Session(win::HANDLE handle, const snare::LegacyControlCodes& codes)
        : handle_(handle), codes_(codes) {}
    ~Session() {
        if (handle_ != win::INVALID_HANDLE_VALUE)
            win::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != win::INVALID_HANDLE_VALUE; }
    win::HANDLE handle() const { return handle_; }

    bool send(uint32_t code, void* request, uint32_t size) {
        win::DWORD returned = 0;
        return win::DeviceIoControl(handle_, code, request, size, nullptr, 0, &returned, nullptr);
    }
    bool open(const std::string& name, uint16_t rcvBuf = 64) {
        snare::DriverOpenRequest request{};
        request.adapterName = name.c_str();
        request.rcvBuf = request.rcvBufAgain = rcvBuf;
        request.stationAddress = mac;
        request.linkSpeed = &linkSpeed;
        return send(codes_.openAdapter, &request, sizeof(request));
    }
    bool read(std::vector<uint8_t>* record) {
        record->resize(1600);
        uint32_t length = 0xDEAD;
        snare::DriverReadRequest request{record->data(), 1600, &length};
        if (!send(codes_.read, &request, sizeof(request)))
            return false;
        record->resize(length);
        return true;
    }
    bool write(const std::vector<uint8_t>& frame) {
        snare::DriverWriteRequest request{static_cast<uint16_t>(frame.size()), frame.data()};
        return send(codes_.write, &request, sizeof(request));
    }
    bool log(uint32_t* words) {
        snare::DriverLogRequest request{words};
        return send(codes_.getLog, &request, sizeof(request));
    }

    uint8_t mac[8] = {};
    uint32_t linkSpeed = 0;

  private:
    win::HANDLE handle_;
    snare::LegacyControlCodes codes_;
};

win::HANDLE OpenSnare95() {
    return win::CreateFile("\\\\.\\Snare95.vxd", 0, 0, nullptr, win::CREATE_NEW,
                           win::FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

struct CurrentDirectory {
    explicit CurrentDirectory(const std::filesystem::path& folder)
        : saved(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentDirectory() { std::filesystem::current_path(saved); }
    std::filesystem::path saved;
};

TEST(Snare95, LoadsFromTheCurrentFolderOnTheWindows95PlatformOnly) {
    drivers_testing::StandInMachine machine("95");
    {
        // An empty folder: the one the test was started in may hold the driver file.
        win_testing::TempDir empty;
        CurrentDirectory elsewhere(empty.path());
        Session outside(OpenSnare95(), snare::kSnare95Codes);
        EXPECT_FALSE(outside.valid());
        EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    }
    CurrentDirectory bin(machine.binDir());
    Session session(OpenSnare95(), snare::kSnare95Codes);
    EXPECT_TRUE(session.valid());

    drivers_testing::ScopedEnvironment nt("TARNWICK_OS", "nt4");
    Session onNt(OpenSnare95(), snare::kSnare95Codes);
    EXPECT_FALSE(onNt.valid());
}

TEST(Snare95, FrameWrittenOnOneAdapterIsReadOnAnotherWithDaysFrom1980) {
    drivers_testing::StandInMachine machine("95");
    CurrentDirectory bin(machine.binDir());
    Session sender(OpenSnare95(), snare::kSnare95Codes);
    Session receiver(OpenSnare95(), snare::kSnare95Codes);
    ASSERT_TRUE(sender.open(drivers::AdapterName(Family::Windows95, 0)));
    ASSERT_TRUE(receiver.open(drivers::AdapterName(Family::Windows95, 1)));
    EXPECT_EQ(0, std::memcmp(receiver.mac, drivers::testing::AdapterAddress(1).data(), 6));
    EXPECT_EQ(receiver.linkSpeed, 1000000u);

    const auto frame = Frame(100, drivers::testing::AdapterAddress(0));
    ASSERT_TRUE(sender.write(frame));
    std::vector<uint8_t> record;
    ASSERT_TRUE(receiver.read(&record));
    ASSERT_EQ(record.size(), frame.size() + 8);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), record.begin() + 8));
    const uint32_t day = drivers_test::Le32(record.data());
    EXPECT_GT(day, 16000u);  // days since 1980: some time after 2023
    EXPECT_LT(day, 40000u);
    ASSERT_TRUE(receiver.read(&record));
    EXPECT_TRUE(record.empty());
}

TEST(Snare95, RequestsRefusedCleanly) {
    drivers_testing::StandInMachine machine("95");
    CurrentDirectory bin(machine.binDir());
    Session session(OpenSnare95(), snare::kSnare95Codes);
    std::vector<uint8_t> record;
    EXPECT_FALSE(session.read(&record));  // no adapter open
    EXPECT_FALSE(session.open("9999"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(session.open("0000"));
    uint8_t tooShort[4] = {};
    EXPECT_FALSE(session.send(snare::kSnare95Codes.read, tooShort, sizeof(tooShort)));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(session.send(99, nullptr, 0));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(session.write(std::vector<uint8_t>(1515, 0)));

    drivers::testing::FailRequests(drivers::Request::Read, 1, win::ERROR_GEN_FAILURE);
    EXPECT_FALSE(session.read(&record));
    EXPECT_EQ(win::GetLastError(), win::ERROR_GEN_FAILURE);
    EXPECT_TRUE(session.read(&record));
}

TEST(Snare95, LogCountsLossErrorsLongAndShortFrames) {
    drivers_testing::StandInMachine machine("95");
    CurrentDirectory bin(machine.binDir());
    Session session(OpenSnare95(), snare::kSnare95Codes);
    ASSERT_TRUE(session.open("0000", 2));
    drivers::testing::SetErrorCounters(0, 3, 4, 5);
    const auto other = drivers::testing::AdapterAddress(1);
    auto drain = [&] {
        std::vector<uint8_t> record;
        while (session.read(&record) && !record.empty()) {
        }
    };
    for (int i = 0; i < 3; ++i)
        drivers::testing::InjectFrame(0, Frame(1000, other));
    drain();
    drivers::testing::InjectFrame(0, Frame(1516, other));
    drain();
    drivers::testing::InjectFrame(0, Frame(42, other));
    drain();

    uint32_t words[16] = {};
    ASSERT_TRUE(session.log(words));
    EXPECT_EQ(words[0], 1u);  // the third 1000-byte frame did not fit in 2 KB
    EXPECT_EQ(words[2], 2u);
    EXPECT_EQ(words[3], 3u);
    EXPECT_EQ(words[4], 4u);
    EXPECT_EQ(words[5], 5u);
    EXPECT_EQ(words[7], 0xFFFFFFFFu);
    EXPECT_EQ(words[14], 1u);
    EXPECT_EQ(words[15], 1u);
    ASSERT_TRUE(session.send(snare::kSnare95Codes.resetLog, nullptr, 0));
    ASSERT_TRUE(session.log(words));
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[15], 0u);
}

TEST(Snare95, VersionFollowsTheSetting) {
    drivers_testing::StandInMachine machine("95");
    CurrentDirectory bin(machine.binDir());
    Session session(OpenSnare95(), snare::kSnare95Codes);
    uint32_t major = 0, minor = 0;
    snare::DriverVersionRequest request{&major, &minor};
    ASSERT_TRUE(session.send(snare::kSnare95Codes.getVersion, &request, sizeof(request)));
    EXPECT_EQ(major, 4u);
    EXPECT_EQ(minor, 0u);
    drivers_testing::ScopedEnvironment old("TARNWICK_DRIVER_VERSION", "3.99");
    ASSERT_TRUE(session.send(snare::kSnare95Codes.getVersion, &request, sizeof(request)));
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(minor, 99u);
}

win::SC_HANDLE InstallSnareNt(win::SC_HANDLE manager, const std::filesystem::path& image) {
    return win::CreateService(manager, "SnareNT", "SnareNT", win::SERVICE_ALL_ACCESS,
                              win::SERVICE_KERNEL_DRIVER, win::SERVICE_DEMAND_START,
                              win::SERVICE_ERROR_NORMAL, image.string().c_str(), nullptr, nullptr,
                              nullptr, nullptr, nullptr);
}

TEST(SnareNt, ServiceStartCreatesTheDevice) {
    drivers_testing::StandInMachine machine("nt4");
    auto deviceOpen = [] {
        return win::CreateFile("\\\\.\\SnareNT", win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                               win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    EXPECT_EQ(deviceOpen(), win::INVALID_HANDLE_VALUE);

    win::SC_HANDLE manager = win::OpenSCManager(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    win::SC_HANDLE service = InstallSnareNt(manager, machine.binDir() / "SnareNT.sys");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(InstallSnareNt(manager, machine.binDir() / "SnareNT.sys"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SERVICE_EXISTS);
    ASSERT_TRUE(win::StartService(service, 0, nullptr));
    EXPECT_FALSE(win::StartService(service, 0, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SERVICE_ALREADY_RUNNING);
    win::SERVICE_STATUS status{};
    ASSERT_TRUE(win::QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, win::SERVICE_RUNNING);
    win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);

    Session session(deviceOpen(), snare::kSnareNtCodes);
    ASSERT_TRUE(session.valid());
    ASSERT_TRUE(session.open(drivers::AdapterName(Family::WindowsNT4, 1)));
    EXPECT_FALSE(session.open(drivers::AdapterName(Family::Windows95, 1)));
    drivers::testing::InjectFrame(1, Frame(60, drivers::testing::AdapterAddress(0)),
                                  drivers::testing::RawStamp(729024 + 2200, 5));
    std::vector<uint8_t> record;
    ASSERT_TRUE(session.read(&record));
    ASSERT_EQ(record.size(), 68u);
    EXPECT_EQ(drivers_test::Le32(record.data()), 729024u + 2200u);
}

TEST(SnareNt, StartFailsWithoutItsDriverFile) {
    drivers_testing::StandInMachine machine("nt4");
    win::SC_HANDLE manager = win::OpenSCManager(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    win::SC_HANDLE service = InstallSnareNt(manager, machine.installDir() / "SnareNT.sys");
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(win::StartService(service, 0, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);
}

}  // namespace
