#include "win/system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "win/registry.h"
#include "win/time.h"
#include "win_testing/build_folder.h"
#include "win_testing/manual_clock.h"
#include "win_testing/registry_sandbox.h"

namespace {

using namespace win;

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
        ::tzset();
    }
    ~ScopedEnv() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
        ::tzset();
    }

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(Version, TheRunningWindowsIsASetting) {
    struct Case {
        const char* setting;
        DWORD platform, major, minor;
    };
    const Case cases[] = {
        {"95", VER_PLATFORM_WIN32_WINDOWS, 4, 0}, {"nt4", VER_PLATFORM_WIN32_NT, 4, 0},
        {"2000", VER_PLATFORM_WIN32_NT, 5, 0},    {nullptr, VER_PLATFORM_WIN32_NT, 5, 0},
        {"xp", VER_PLATFORM_WIN32_NT, 5, 0},
    };
    for (const auto& c : cases) {
        ScopedEnv os("TARNWICK_OS", c.setting);
        OSVERSIONINFO info{};
        info.dwOSVersionInfoSize = sizeof info;
        ASSERT_TRUE(GetVersionEx(&info));
        EXPECT_EQ(info.dwPlatformId, c.platform) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwMinorVersion, c.minor);
        if (c.platform == VER_PLATFORM_WIN32_WINDOWS) {
            EXPECT_LE(info.dwBuildNumber & 0xFFFF, 1000u) << "the first 95 release";
        }
    }
    OSVERSIONINFO wrongSize{};
    EXPECT_FALSE(GetVersionEx(&wrongSize));
}

TEST(Time, SystemTimesAndFileTimesConvertBothWays) {
    SYSTEMTIME written{2001, 7, 0, 12, 23, 59, 58, 789};
    FILETIME file{};
    ASSERT_TRUE(SystemTimeToFileTime(&written, &file));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
    EXPECT_EQ(back.wYear, 2001);
    EXPECT_EQ(back.wMonth, 7);
    EXPECT_EQ(back.wDay, 12);
    EXPECT_EQ(back.wDayOfWeek, 4) << "a Thursday";
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 59);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 789);

    SYSTEMTIME epoch{1970, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &file));
    EXPECT_EQ(FileTimeToUInt64(file), kUnixEpochAsFileTime);
    SYSTEMTIME first{1601, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&first, &file));
    EXPECT_EQ(FileTimeToUInt64(file), 0u);

    for (SYSTEMTIME bad :
         {SYSTEMTIME{2001, 2, 0, 29, 0, 0, 0, 0}, SYSTEMTIME{2000, 13, 0, 1, 0, 0, 0, 0},
          SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0}, SYSTEMTIME{2000, 1, 0, 1, 24, 0, 0, 0}}) {
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &file));
    }
    FILETIME tooLate = UInt64ToFileTime(0x8000000000000000ull);
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &back));
}

TEST(Time, LocalTimeFollowsTheZoneAndTheInstalledClock) {
    ScopedEnv zone("TZ", "JST-9");
    // 2003-01-10 15:00:00.250 UTC
    win_testing::ManualClock clock(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1042210800250)));
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wHour, 15);
    EXPECT_EQ(local.wDay, 11);
    EXPECT_EQ(local.wHour, 0);
    EXPECT_EQ(local.wMilliseconds, 250);
    EXPECT_EQ(CurrentTime(), 1042210800);

    const DWORD ticks = GetTickCount();
    EXPECT_EQ(ticks, 3600000u);
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(GetTickCount(), ticks + 1500);

    FILETIME now{}, localFile{}, back{};
    GetSystemTimeAsFileTime(&now);
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &localFile));
    EXPECT_EQ(FileTimeToUInt64(localFile) - FileTimeToUInt64(now), 9ull * 3600 * 10000000);
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &back));
    EXPECT_EQ(FileTimeToUInt64(back), FileTimeToUInt64(now));
}

TEST(Time, FileTimesOfAPath) {
    win_testing::TempDir folder;
    const auto file = folder.path() / "snare2000.sys";
    std::ofstream(file) << "driver";
    // 2001-07-12 10:00:00 UTC
    const timespec times[2] = {{994932000, 0}, {994932000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    std::string windowsStyle = folder.path().string() + "\\snare2000.sys";
    FILETIME written{};
    ASSERT_TRUE(GetFileTimeByPath(windowsStyle.c_str(), nullptr, nullptr, &written));
    SYSTEMTIME date{};
    ASSERT_TRUE(FileTimeToSystemTime(&written, &date));
    EXPECT_EQ(date.wYear, 2001);
    EXPECT_EQ(date.wMonth, 7);
    EXPECT_EQ(date.wDay, 12);

    EXPECT_FALSE(
        GetFileTimeByPath((folder.path() / "missing").c_str(), nullptr, nullptr, &written));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(System, InstallDirComesFromTheRegistryElseBesideTheLibrary) {
    win_testing::RegistrySandbox sandbox;
    const auto built = std::filesystem::canonical(win_testing::BuildFolder()).string();
    EXPECT_EQ(GetInstallDir(), built);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char folder[] = "/opt/tarnwick";
    RegSetValueEx(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                  sizeof folder);
    RegCloseKey(key);
    EXPECT_EQ(GetInstallDir(), "/opt/tarnwick");

    ScopedEnv noSetting("TARNWICK_SYSTEM_DIR", nullptr);
    char buffer[MAX_PATH];
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), std::strlen("/opt/tarnwick/system"));
    EXPECT_STREQ(buffer, "/opt/tarnwick/system");
    ScopedEnv setting("TARNWICK_SYSTEM_DIR", "/srv/system32");
    EXPECT_EQ(GetSystemDirectory(buffer, 5), std::strlen("/srv/system32") + 1)
        << "too small: the size needed";
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), std::strlen("/srv/system32"));
    EXPECT_STREQ(buffer, "/srv/system32");
}

TEST(System, CurrentDirectoryTakesEitherSeparator) {
    win_testing::TempDir folder;
    std::filesystem::create_directories(folder.path() / "bin");
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);

    const std::string target = folder.path().string() + "\\bin";
    ASSERT_TRUE(SetCurrentDirectory(target.c_str()));
    char now[MAX_PATH];
    const DWORD length = GetCurrentDirectory(sizeof now, now);
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(folder.path() / "bin"));
    EXPECT_EQ(GetCurrentDirectory(3, now), length + 1);
    EXPECT_FALSE(SetCurrentDirectory("does\\not\\exist"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(SetCurrentDirectory(saved));
}

TEST(System, CodePageIsASettingWith932ByDefault) {
    struct Case {
        const char* setting;
        UINT codePage;
    };
    for (const auto& c : {Case{nullptr, 932}, Case{"1252", 1252}, Case{"abc", 932}, Case{"0", 932},
                          Case{"70000", 932}, Case{"65001x", 932}}) {
        ScopedEnv acp("TARNWICK_ACP", c.setting);
        EXPECT_EQ(GetACP(), c.codePage) << (c.setting ? c.setting : "unset");
    }
}

// The handler is a plain function, so what it heard lives here; the test starts it afresh.
int g_beeps = 0;
DWORD g_lastFrequency = 0;

TEST(System, BeepGoesToTheInstalledHandler) {
    g_beeps = 0;
    g_lastFrequency = 0;
    BeepHandler previous = SetBeepHandler([](DWORD frequency, DWORD) {
        ++g_beeps;
        g_lastFrequency = frequency;
    });
    EXPECT_TRUE(Beep(400, 100));
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(g_lastFrequency, 400u);
    SetBeepHandler(previous);
}

}  // namespace
