#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/driver_interface.h"
#include "drivers_testing/stand_in_machine.h"
#include "win/module.h"
#include "win_testing/build_folder.h"

namespace {

// The fourteen exports the program binds, in its order.
constexpr const char* kBoundExports[] = {"LoadDriver",
                                         "UnloadDriver",
                                         "SubProName",
                                         "CheckDrverConsistency",
                                         "DriverGetPara",
                                         "DriverOpenAdapter",
                                         "DriverCloseAdapter",
                                         "DriverSetPara",
                                         "DriverGetAdapterInfo",
                                         "DriverGetDriverVersion",
                                         "DriverGetAdapterNames",
                                         "DriverGetLog",
                                         "DriverReadAdapter",
                                         "DriverWriteAdapter"};

// Binds every name; the first that is missing fails the whole bind.
bool BindAll(win::HMODULE module, const std::vector<const char*>& names,
             std::vector<win::FARPROC>* procs) {
    for (const char* name : names) {
        const win::FARPROC proc = win::GetProcAddress(module, name);
        if (!proc)
            return false;
        procs->push_back(proc);
    }
    return true;
}

// An installation whose bin folder holds the three capture libraries.
class Installation : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* library : {"libgrab95.so", "libgrabnt.so", "libgrab2k.so"})
            std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / library,
                                       machine_.binDir() / library);
    }
    win::HMODULE load(const char* name) {
        const std::string path = machine_.installDir().string() + "\\bin\\" + name;
        return win::LoadLibrary(path.c_str());
    }

    drivers_testing::StandInMachine machine_;
};

TEST_F(Installation, EachLibraryLoadsByNameAndBindsTheFourteenExports) {
    struct Case {
        const char* library;
        const char* systemName;
        const char* os;  // the family the library is for
    };
    const Case cases[] = {{"grab95.dll", "Windows95/98/Me", "95"},
                          {"grabnt.dll", "WindowsNT", "nt4"},
                          {"grab2k.dll", "Windows2000", "2000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        win::HMODULE module = load(c.library);
        ASSERT_NE(module, nullptr);
        std::vector<win::FARPROC> procs;
        ASSERT_TRUE(BindAll(module, {std::begin(kBoundExports), std::end(kBoundExports)}, &procs));
        ASSERT_EQ(procs.size(), 14u);

        char name[SUB_PRO_NAME_SIZE];
        uint32_t major = 9, minor = 9;
        reinterpret_cast<SubProNameProc>(procs[2])(name, &major, &minor);
        EXPECT_STREQ(name, c.systemName);
        EXPECT_EQ(major, 2u);
        EXPECT_EQ(minor, 0u);

        auto checkOs = reinterpret_cast<CheckOSProc>(win::GetProcAddress(module, "CheckOS"));
        ASSERT_NE(checkOs, nullptr);
        for (const char* os : {"95", "nt4", "2000"}) {
            drivers_testing::ScopedEnvironment family("TARNWICK_OS", os);
            const bool expected = std::strcmp(os, c.os) == 0 ||
                                  (std::strcmp(c.os, "nt4") == 0 && std::strcmp(os, "2000") == 0);
            EXPECT_EQ(checkOs(), expected ? 1 : 0) << "on " << os;
        }
        EXPECT_TRUE(win::FreeLibrary(module));
    }
}

TEST_F(Installation, AMissingExportFailsTheBind) {
    win::HMODULE module = load("grab95.dll");
    ASSERT_NE(module, nullptr);
    std::vector<const char*> names(std::begin(kBoundExports), std::end(kBoundExports));
    names.insert(names.begin() + 5, "DriverOidQuery");  // grab2k only
    std::vector<win::FARPROC> procs;
    EXPECT_FALSE(BindAll(module, names, &procs));
    EXPECT_EQ(procs.size(), 5u);
    win::FreeLibrary(module);
    EXPECT_EQ(load("grab98.dll"), nullptr);
}

TEST_F(Installation, LibrariesCarryTheDayNumberRoutines) {
    win::HMODULE module = load("grab2k.dll");
    ASSERT_NE(module, nullptr);
    auto dmyToDay =
        reinterpret_cast<int (*)(int, int, int)>(win::GetProcAddress(module, "gdate_dmytoday"));
    ASSERT_NE(dmyToDay, nullptr);
    EXPECT_EQ(dmyToDay(1997, 1, 1), 729024);
    for (const char* routine : {"gdi_isleap", "gdate_daytodmy", "gdate_monthdays", "gdate_weekday"})
        EXPECT_NE(win::GetProcAddress(module, routine), nullptr) << routine;
    win::FreeLibrary(module);
}

}  // namespace
