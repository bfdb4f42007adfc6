#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "win/device_io.h"
#include "win/error.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace win;

// A device that echoes its input, reverses reads and counts closes.
class EchoFile : public DeviceFile {
  public:
    explicit EchoFile(std::atomic<int>* closed) : closed_(closed) {}
    DWORD control(DWORD code, void* buffer, DWORD inSize, DWORD outSize, DWORD* returned) override {
        if (code != 7)
            return DeviceFile::control(code, buffer, inSize, outSize, returned);
        seenIn = inSize;
        seenOut = outSize;
        // The answer may be larger than what the caller can take.
        std::memset(static_cast<uint8_t*>(buffer) + inSize, 0xCC,
                    outSize > inSize ? outSize - inSize : 0);
        *returned = outSize + 100;
        return ERROR_SUCCESS;
    }
    DWORD read(void* buffer, DWORD size, DWORD* got) override {
        std::memset(buffer, 'r', size);
        *got = size;
        return ERROR_SUCCESS;
    }
    void handleClosed() override { ++*closed_; }
    DWORD seenIn = 0, seenOut = 0;

  private:
    std::atomic<int>* closed_;
};

class EchoDevice : public Device {
  public:
    std::shared_ptr<DeviceFile> open(DWORD, DWORD, DWORD, DWORD, DWORD*) override {
        last = std::make_shared<EchoFile>(&closed);
        return last;
    }
    std::shared_ptr<EchoFile> last;
    std::atomic<int> closed{0};
};

TEST(DeviceIo, DeviceNamesOpenTheirDriversWithoutRegardToCase) {
    auto device = std::make_shared<EchoDevice>();
    ASSERT_EQ(CreateDeviceName("TestEcho", device), ERROR_SUCCESS);
    EXPECT_EQ(CreateDeviceName("testecho", device), ERROR_ALREADY_EXISTS);
    HANDLE handle =
        CreateFile("\\\\.\\TESTECHO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);

    uint8_t in[4] = {1, 2, 3, 4};
    uint8_t out[8] = {};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(handle, 7, in, sizeof(in), out, sizeof(out), &returned, nullptr));
    EXPECT_EQ(returned, 8u);  // never more than the caller's buffer
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 0xCC);
    EXPECT_EQ(device->last->seenIn, 4u);
    EXPECT_EQ(device->last->seenOut, 8u);
    EXPECT_FALSE(DeviceIoControl(handle, 8, in, sizeof(in), nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(DeviceIoControl(handle, 7, nullptr, 4, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOACCESS);

    char text[5] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(handle, text, 4, &got, nullptr));
    EXPECT_STREQ(text, "rrrr");
    EXPECT_FALSE(WriteFile(handle, text, 4, &got, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);

    ASSERT_TRUE(CloseHandle(handle));
    EXPECT_EQ(device->closed, 1);
    DeleteDeviceName("TestEcho");
    EXPECT_EQ(CreateFile("\\\\.\\TestEcho", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(DeviceIo, OrdinaryFilesWithTheirDispositionsAndTimes) {
    win_testing::TempDir folder;
    const std::string path = (folder.path() / "data.bin").string();
    EXPECT_EQ(CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE file = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    CloseHandle(file);
    EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // 12 July 2001 12:00 UTC as the file's last write.
    const timespec times[2] = {{994939200, 0}, {994939200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::string windowsPath = path;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    file = CreateFile(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char text[8] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, text, sizeof(text), &got, nullptr));
    EXPECT_EQ(got, 5u);
    FILETIME lastWrite{};
    SYSTEMTIME date{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &lastWrite));
    ASSERT_TRUE(FileTimeToSystemTime(&lastWrite, &date));
    EXPECT_EQ(date.wYear, 2001);
    EXPECT_EQ(date.wMonth, 7);
    EXPECT_EQ(date.wDay, 12);
    EXPECT_EQ(date.wHour, 12);
    EXPECT_FALSE(DeviceIoControl(file, 1, nullptr, 0, nullptr, 0, &got, nullptr));
    CloseHandle(file);

    EXPECT_EQ(CreateFile(folder.path().string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(DeviceIo, DeleteOnCloseRemovesTheFile) {
    win_testing::TempDir folder;
    const auto path = folder.path() / "scratch.tmp";
    HANDLE file = CreateFile(path.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(std::filesystem::exists(path));
    CloseHandle(file);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DeviceIo, CallsOnAnUnknownHandleFail) {
    DWORD got = 0;
    char byte = 0;
    HANDLE bogus = reinterpret_cast<HANDLE>(uintptr_t{0x7777777});
    EXPECT_FALSE(ReadFile(bogus, &byte, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(DeviceIoControl(bogus, 1, nullptr, 0, nullptr, 0, &got, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace

namespace {

struct Environment {
    Environment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value, 1);
    }
    ~Environment() {
        if (previous.empty())
            unsetenv(name);
        else
            setenv(name, previous.c_str(), 1);
    }
    const char* name;
    std::string previous;
};

TEST(DeviceIo, VirtualDeviceDriversLoadFromTheirFileOnTheWindows95Platform) {
    win_testing::TempDir system;
    Environment os("TARNWICK_OS", "95");
    Environment systemDir("TARNWICK_SYSTEM_DIR", system.path().c_str());
    auto device = std::make_shared<EchoDevice>();
    RegisterVxd("TestVxd", device);
    const char* name = "\\\\.\\TestVxd.vxd";
    EXPECT_EQ(CreateFile(name, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    std::ofstream(system.path() / "TestVxd.vxd") << "vxd";
    HANDLE handle = CreateFile(name, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_TRUE(std::filesystem::exists(system.path() / "TestVxd.vxd"));

    Environment nt("TARNWICK_OS", "2000");
    EXPECT_EQ(CreateFile(name, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr),
              INVALID_HANDLE_VALUE);
    UnregisterVxd("TestVxd");
}

}  // namespace
