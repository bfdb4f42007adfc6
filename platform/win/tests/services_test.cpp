#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "win/error.h"
#include "win/registry.h"
#include "win/services.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace win;

class FakeDriver : public KernelDriver {
  public:
    DWORD start() override {
        ++starts;
        running = true;
        return ERROR_SUCCESS;
    }
    DWORD state() const override { return running ? SERVICE_RUNNING : SERVICE_STOPPED; }
    int starts = 0;
    bool running = false;
};

class Services : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TARNWICK_OS", "nt4", 1);
        driver_ = std::make_shared<FakeDriver>();
        RegisterKernelDriver("FakeDrv", driver_);
        image_ = folder_.path() / "FakeDrv.sys";
        std::ofstream(image_) << "driver";
        manager_ = OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        CloseServiceHandle(manager_);
        RegisterKernelDriver("FakeDrv", nullptr);
        unsetenv("TARNWICK_OS");
    }
    SC_HANDLE create(const char* name, const std::filesystem::path& image) {
        return CreateService(manager_, name, nullptr, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                             SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.string().c_str(),
                             nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    win_testing::RegistrySandbox registry_;
    win_testing::TempDir folder_;
    std::shared_ptr<FakeDriver> driver_;
    std::filesystem::path image_;
    SC_HANDLE manager_ = nullptr;
};

TEST_F(Services, CreateWritesTheDatabaseAndRefusesADuplicate) {
    SC_HANDLE service = create("FakeSvc", image_);
    ASSERT_NE(service, nullptr);
    CloseServiceHandle(service);
    EXPECT_EQ(create("fakesvc", image_), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\FakeSvc", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, size = sizeof(type);
    RegQueryValueEx(key, "Type", nullptr, nullptr, reinterpret_cast<BYTE*>(&type), &size);
    EXPECT_EQ(type, SERVICE_KERNEL_DRIVER);
    char display[64] = {};
    size = sizeof(display);
    RegQueryValueEx(key, "DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(display), &size);
    EXPECT_STREQ(display, "FakeSvc");
    RegCloseKey(key);
}

TEST_F(Services, StartRunsTheDriverOfTheImageOnce) {
    CloseServiceHandle(create("FakeSvc", image_));
    SC_HANDLE service = OpenService(manager_, "FakeSvc", SERVICE_START | SERVICE_QUERY_STATUS);
    ASSERT_NE(service, nullptr);
    SERVICE_STATUS status{};
    ASSERT_TRUE(QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    ASSERT_TRUE(StartService(service, 0, nullptr));
    EXPECT_FALSE(StartService(service, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_EQ(driver_->starts, 1);
    ASSERT_TRUE(QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
    EXPECT_EQ(status.dwServiceType, SERVICE_KERNEL_DRIVER);
    CloseServiceHandle(service);
}

TEST_F(Services, StartFailures) {
    EXPECT_EQ(OpenService(manager_, "Missing", SERVICE_START), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);

    CloseServiceHandle(create("NoFile", folder_.path() / "Gone.sys"));
    SC_HANDLE noFile = OpenService(manager_, "NoFile", SERVICE_START);
    EXPECT_FALSE(StartService(noFile, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    CloseServiceHandle(noFile);

    const auto other = folder_.path() / "Other.sys";
    std::ofstream(other) << "driver";
    CloseServiceHandle(create("NoDriver", other));
    SC_HANDLE noDriver = OpenService(manager_, "NoDriver", SERVICE_START);
    EXPECT_FALSE(StartService(noDriver, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    CloseServiceHandle(noDriver);

    CloseServiceHandle(create("FakeSvc", image_));
    SC_HANDLE queryOnly = OpenService(manager_, "FakeSvc", SERVICE_QUERY_STATUS);
    EXPECT_FALSE(StartService(queryOnly, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseServiceHandle(queryOnly);
    EXPECT_EQ(driver_->starts, 0);
}

TEST_F(Services, ManagerRules) {
    SC_HANDLE connectOnly = OpenSCManager(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(connectOnly, nullptr);
    EXPECT_EQ(CreateService(connectOnly, "FakeSvc", nullptr, SERVICE_ALL_ACCESS,
                            SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                            image_.string().c_str(), nullptr, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseServiceHandle(connectOnly);
    EXPECT_EQ(create("bad\\name", image_), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

    setenv("TARNWICK_OS", "95", 1);
    EXPECT_EQ(OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
}

}  // namespace
