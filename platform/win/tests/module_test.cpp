#include "win/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "win/disk.h"
#include "win/error.h"
#include "win_testing/build_folder.h"

namespace {

using namespace win;

const std::string kProbe = win_testing::BuildPath("bin/twprobe.dll");

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

TEST(Modules, DllNamesMapToSharedObjects) {
    struct Case {
        const char* given;
        const char* file;
    };
    const Case cases[] = {
        {"grab95.dll", "libgrab95.so"},
        {"GRAB2K.DLL", "libGRAB2K.so"},
        {"grabnt", "libgrabnt.so"},
        {"C:\\Tarnwick\\bin\\grab2k.dll", "C:/Tarnwick/bin/libgrab2k.so"},
        {"/opt/tarnwick/bin\\grabnt.dll", "/opt/tarnwick/bin/libgrabnt.so"},
        {"/opt/x/libready.so", "/opt/x/libready.so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharedObjectName(c.given), c.file) << c.given;
}

TEST(Modules, LoadByDllNameAndLookUpOwnExportsOnly) {
    for (const std::string& name : {kProbe, WithBackslashes(kProbe), std::string("twprobe.dll")}) {
        HMODULE module = LoadLibrary(name.c_str());
        ASSERT_NE(module, nullptr) << name;
        auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "ProbeAnswer"));
        ASSERT_NE(answer, nullptr) << name;
        EXPECT_EQ(answer(), 42);

        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        EXPECT_EQ(GetProcAddress(module, "GetDiskFreeSpaceExA"), nullptr)
            << "an export of a library the module links is not the module's";
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_FALSE(FreeLibrary(module));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST(Modules, TheProgramFolderHoldsTheRunningProgram) {
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(ProgramFolder(), win_testing::BuildPath("bin"), error))
        << ProgramFolder();
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "platform_win_tests"));
}

TEST(Modules, MissingLibraryAndTheSystemKernel) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibrary("no-such-library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibrary((win_testing::BuildPath("bin/no-such.dll")).c_str()), nullptr);

    HMODULE kernel = LoadLibrary("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    auto freeSpace =
        reinterpret_cast<PFN_GetDiskFreeSpaceExA>(GetProcAddress(kernel, "GetDiskFreeSpaceExA"));
    ASSERT_NE(freeSpace, nullptr);
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(freeSpace(win_testing::BuildFolder().c_str(), &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    FreeLibrary(kernel);
}

}  // namespace
