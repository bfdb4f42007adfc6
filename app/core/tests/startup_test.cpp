#include <dlfcn.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "capture_panel_fixtures.h"
#include "core/settings/app_ports.h"
#include "core_testing/installed_machine.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/veth_pair.h"
#include "msgbox/message_table.h"
#include "win/error.h"
#include "win/file_access.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/shutdown.h"
#include "win/sync.h"
#include "win_testing/build_folder.h"
#include "win_testing/program_folder.h"
#include "win_testing/stale_temporary.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace startup_testing;

std::string Fatal(int n) {
    return msgbox::MessageText(msgbox::Severity::Fatal, n);
}

std::string SavedAdapter() {
    return drivers_testing::ReadMachineTextForTest(drivers_testing::kProductKey, "Adapter");
}

class Startup : public InstalledMachine {};

TEST_F(Startup, StaleAdapterStartsOnTheFirstAndShutDownSavesItAndEmptiesTmp) {
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", "gone");
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    const std::string first = drivers::AdapterName(drivers::Family::Windows2000, 0);
    EXPECT_TRUE(ShownTexts().empty());  // no ~apl.inf either: silent
    EXPECT_EQ(app.m_Engine.Adapters().size(), 2u);
    EXPECT_STREQ(app.m_Engine.CopySettings().Adapter, first.c_str());
    EXPECT_NE(app.m_Engine.Adapters()[0]->handle, nullptr);
    EXPECT_TRUE(app.m_Engine.IsCaptureThreadRunning());
    EXPECT_TRUE(app.m_Engine.IsStatisticsThreadRunning());
    EXPECT_EQ(fs::current_path(), machine_.installDir());
    EXPECT_NE(app.m_Engine.StartTime(), 0);
    EXPECT_STREQ(app.m_szSubProgram, "Windows2000 2.0");
    Touch(Folder("tmp") / "~Station.tmp");

    app.ExitInstance();
    EXPECT_FALSE(app.m_Engine.IsCaptureThreadRunning());
    EXPECT_FALSE(app.m_Engine.IsStatisticsThreadRunning());
    EXPECT_TRUE(app.m_Engine.Adapters().empty());
    EXPECT_EQ(SavedAdapter(), first);
    EXPECT_TRUE(fs::is_empty(Folder("tmp")));
    EXPECT_EQ(fs::current_path(), startDir_);
    win::UniqueHandle again(win::CreateMutex(nullptr, win::TRUE, core::SINGLE_INSTANCE_NAME));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
}

TEST_F(Startup, TheApplicationPortTableIsReadFromTheInstallation) {
    core::AppPortTable table = core::DefaultAppPortTable();
    std::strcpy(table[0].name, "WEB");
    table[0].portLow = table[0].portHigh = 8080;
    ASSERT_FALSE(core::WriteAppPortTable(machine_.installDir().string(), table));
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_STREQ(app.m_Engine.AppPorts()[0].name, "WEB");
    EXPECT_EQ(app.m_Engine.AppPorts()[0].portLow, 8080u);
    app.ExitInstance();
}

void DeleteDriverReceiveBuffer() {
    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE,
                                "SYSTEM\\CurrentControlSet\\Services\\snare2000\\Parameters", 0,
                                win::KEY_ALL_ACCESS, &key),
              win::ERROR_SUCCESS);
    win::RegDeleteValue(key, "RcvBuf");
    win::RegCloseKey(key);
}

// Each case keeps what the cases before it broke; each fails before what those broke is used.
TEST_F(Startup, FailuresBeforeTheInstallFolderLeaveTheRegistryAlone) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
        std::vector<std::string> opened;
    };
    const fs::path library = machine_.binDir() / "libgrab2k.so";
    const std::string guide = (machine_.installDir() / "doc" / "DrvGuide.chm").string();
    const Case cases[] = {
        {"another instance", [] {}, Fatal(1), {}},
        {"no receive buffer", DeleteDriverReceiveBuffer, Fatal(3), {guide}},
        {"no library", [&] { fs::rename(library, library.string() + ".off"); }, Fatal(8), {}},
        {"no settings",
         [] { drivers_testing::DeleteMachineTree(drivers_testing::kProductKey); },
         Fatal(2),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<win::UniqueHandle> other;
        if (c.message == Fatal(1))
            other.emplace(win::CreateMutex(nullptr, win::TRUE, core::SINGLE_INSTANCE_NAME));
        c.prepare();
        const std::string before = MachineRegistryBytes();
        presenter_.clear();
        core::QuendleCore app;
        EXPECT_EQ(app.InitInstance({}), win::FALSE);
        app.ExitInstance();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(presenter_.openedTargets(), c.opened);
        EXPECT_EQ(MachineRegistryBytes(), before);
        EXPECT_EQ(fs::current_path(), startDir_);
    }
}

TEST_F(Startup, FailuresAfterTheInstallFolderShowTheirMessage) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    };
    const Case cases[] = {
        {"no description",
         [] { drivers::testing::FailRequests(drivers::Request::GetDescription, 1, 31); },
         msgbox::MessageText(msgbox::Severity::Error, 11)},
        {"old driver", [] { setenv("TARNWICK_DRIVER_VERSION", "3.05", 1); },
         msgbox::MessageText(msgbox::Severity::Warning, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        presenter_.clear();
        core::QuendleCore app;
        EXPECT_EQ(app.InitInstance({}), win::FALSE);
        app.ExitInstance();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(fs::current_path(), startDir_);
        drivers::testing::ClearFailures();
        drivers::testing::Reboot(2);
        unsetenv("TARNWICK_DRIVER_VERSION");
    }
}

// The registry chooses no code: when InstallDir's bin folder is not the program's own, the
// library comes from the program's folder or not at all, and start-up says so in one line.
TEST_F(Startup, TheCaptureLibraryComesOnlyFromTheProgramsOwnFolder) {
    win_testing::TempDir emptyFolder;
    struct Case {
        const char* name;
        fs::path programFolder;
        int result;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"installed as set up", machine_.binDir(), win::TRUE, {}},
        {"a library in both", win_testing::BuildFolder() / "bin", win::TRUE, {}},
        {"a library only below InstallDir", emptyFolder.path(), win::FALSE, {Fatal(8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win_testing::ScopedProgramFolder program(c.programFolder);
        presenter_.clear();
        core::QuendleCore app;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.InitInstance({}), c.result);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ShownTexts(), c.shown);
        const std::string line =
            "Tarnwick: capture libraries are loaded from " + c.programFolder.string() +
            ", the program's own folder, not from " + machine_.binDir().string() + "; InstallDir " +
            machine_.installDir().string() +
            " is still used for the info, log, tmp and doc folders\n";
        EXPECT_EQ(said, c.programFolder == machine_.binDir() ? "" : line);
        if (c.result == win::TRUE) {
            Dl_info info{};
            ASSERT_NE(
                dladdr(reinterpret_cast<void*>(app.m_Engine.CaptureLib().m_pfnLoadDriver), &info),
                0);
            EXPECT_EQ(fs::path(info.dli_fname).parent_path(), c.programFolder);
            EXPECT_EQ(fs::current_path(), machine_.installDir());
        }
        app.ExitInstance();
    }
}

class DriverUpdate : public InstalledMachine {
  protected:
    DriverUpdate() : version_("TARNWICK_DRIVER_VERSION", "3.99") {}
    drivers_testing::ScopedEnvironment version_;
};

TEST_F(DriverUpdate, NoGoesOnWithTheOldDriver) {
    presenter_.queueAnswer(win::IDNO);
    presenter_.queueAnswer(win::IDNO);
    core::QuendleCore app;
    EXPECT_EQ(app.InitInstance({}), win::TRUE);
    app.ExitInstance();
    // Asked once for every adapter probed.
    ASSERT_EQ(presenter_.shown().size(), 2u);
    EXPECT_EQ(presenter_.shown()[0].text,
              "Tarnwick Packet Capture Driver has been updated.\n\nDo you want to install now?");
    EXPECT_EQ(presenter_.shown()[0].type, win::MB_YESNO | win::MB_ICONQUESTION);
}

TEST_F(DriverUpdate, YesCopiesTheDriverAndRecordsTheRestart) {
    const fs::path installed = machine_.protocolDriverFile();
    fs::resize_file(installed, 1);
    presenter_.queueAnswer(win::IDYES);
    presenter_.queueAnswer(win::IDYES);
    const int restarts = win::RestartRequestCount();
    core::QuendleCore app;
    EXPECT_EQ(app.InitInstance({}), win::FALSE);
    app.ExitInstance();
    EXPECT_EQ(fs::file_size(installed), fs::file_size(machine_.binDir() / "snare2000.sys"));
    ASSERT_EQ(presenter_.shown().size(), 2u);
    EXPECT_EQ(presenter_.shown()[1].text,
              "You must restart your computer to apply the changes.\nDo you want to restart now?");
    EXPECT_EQ(win::RestartRequestCount(), restarts + 1);
    EXPECT_EQ(app.m_bRestartRequested, 1);
}

// A look at another adapter leaves the current one receiving: the Windows 2000 family's driver
// opens each adapter apart, the older ones hold one at a time and the current one is opened
// again after the look.
class LookAtAnotherAdapter : public InstalledMachine,
                             public ::testing::WithParamInterface<const char*> {
  protected:
    LookAtAnotherAdapter() : InstalledMachine(GetParam()) {
        const std::string library = std::string(GetParam()) == "95" ? "libgrab95.so" : "";
        if (!library.empty())
            fs::copy_file(win_testing::BuildFolder() / "bin" / library,
                          machine_.binDir() / library);
    }
};

TEST_P(LookAtAnotherAdapter, LeavesTheCurrentOneReceiving) {
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    app.m_Engine.StopCaptureThread();
    app.m_Engine.StopStatisticsThread();
    const auto& adapters = app.m_Engine.Adapters();
    ASSERT_EQ(adapters.size(), 2u);
    ASSERT_EQ(app.m_Engine.AdapterIndex(), 0);
    EXPECT_TRUE(app.m_Engine.CanCaptureOn(adapters[1]->name));
    EXPECT_FALSE(app.m_Engine.CanCaptureOn("nothing of that name"));
    EXPECT_TRUE(app.m_Engine.CanCaptureOn(adapters[0]->name));
    EXPECT_FALSE(app.m_Engine.AdapterUnusable());
    const uint8_t frame[60] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1, 0x88, 0xB5};
    for (size_t segment = 0; segment < drivers::testing::AdapterCount(); ++segment)
        ASSERT_TRUE(drivers::testing::InjectFrame(segment, frame));
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        AdapterHandleBlock* current = app.m_Engine.GetCurrentAdapter()->handle;
        ASSERT_NE(current, nullptr);
        uint8_t record[core::CAPTURE_READ_BUFFER_SIZE];
        uint32_t got = 0;
        EXPECT_EQ(
            app.m_Engine.CaptureLib().m_pfnDriverReadAdapter(current, record, sizeof record, &got),
            1);
        EXPECT_EQ(got, 8 + sizeof frame);
    }
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Families, LookAtAnotherAdapter, ::testing::Values("95", "2000"));

std::string DayLogName(int daysAgo) {
    const std::time_t when = std::time(nullptr) - daysAgo * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    char name[16];
    std::strftime(name, sizeof name, "%Y%m%d.trf", &local);
    return name;
}

TEST_F(Startup, PurgeKeepsHistoryNumDaysAndEveryOtherName) {
    core::QuendleCore app;
    app.m_Engine.ChangeSettings([&](SystemSettings& settings) {
        settings.InstallDir = machine_.installDir().string();
        settings.HistoryNum = 7;
    });
    for (const std::string& name : {DayLogName(9), DayLogName(7), std::string("notes.txt"),
                                    std::string("1.txt"), std::string("20230230.trf")})
        Touch(Folder("log") / name);
    fs::create_directory(Folder("log") / "19990101.trf");
    app.PurgeLogFolder();
    EXPECT_FALSE(fs::exists(Folder("log") / DayLogName(9)));
    for (const std::string& name : {DayLogName(7), std::string("notes.txt"), std::string("1.txt"),
                                    std::string("20230230.trf"), std::string("19990101.trf")})
        EXPECT_TRUE(fs::exists(Folder("log") / name)) << name;
}

// The purges delete regular files directly in their folders: a folder or an entry that is a
// link leads them nowhere else, and what lies in subfolders stays.
TEST_F(Startup, PurgesFollowNoLinks) {
    core::QuendleCore app;
    app.m_Engine.ChangeSettings([&](SystemSettings& settings) {
        settings.InstallDir = machine_.installDir().string();
        settings.HistoryNum = 7;
    });
    win_testing::TempDir elsewhere;
    const fs::path kept = elsewhere.path() / "kept.tnw";
    const fs::path oldLog = elsewhere.path() / DayLogName(30);
    for (const fs::path& file : {kept, oldLog})
        Touch(file);
    fs::create_directory(Folder("tmp") / "sub");
    for (const fs::path& file : {Folder("tmp") / "~Ip.tmp", Folder("tmp") / "sub" / "~Ip.tmp"})
        Touch(file);
    fs::create_symlink(kept, Folder("tmp") / "~Port.tmp");
    fs::create_symlink(oldLog, Folder("log") / DayLogName(20));
    app.PurgeTmpFolder();
    app.PurgeLogFolder();
    EXPECT_FALSE(fs::exists(Folder("tmp") / "~Ip.tmp"));
    EXPECT_TRUE(fs::exists(Folder("tmp") / "sub" / "~Ip.tmp"));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(oldLog));

    // Whole folders that are links to another folder.
    for (const char* name : {"tmp", "log"}) {
        fs::remove_all(Folder(name));
        fs::create_symlink(elsewhere.path(), Folder(name));
    }
    app.PurgeTmpFolder();
    app.PurgeLogFolder();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(oldLog));
}

// InstallDir may be a folder the person keeps files in: the tmp purge takes only the alias lists'
// temporary files and what saves that no longer run left there, never a file of the person's.
TEST_F(Startup, PurgeOfTmpTakesOnlyWhatTheProgramMadeThere) {
    core::QuendleCore app;
    app.m_Engine.ChangeSettings(
        [&](SystemSettings& settings) { settings.InstallDir = machine_.installDir().string(); });
    const fs::path tmp = Folder("tmp");
    win::FileReplacement saving;  // a save of this process, still writing
    ASSERT_GE(saving.Begin(Folder("info") / "~Port.inf", tmp), 0);
    const fs::path killed = win_testing::StaleTemporary(Folder("info") / "~Ip.inf", tmp);
    ASSERT_FALSE(killed.empty());
    const struct {
        fs::path file;
        bool removed;
    } cases[] = {
        {tmp / "~Station.tmp", true},
        {tmp / "~Protocol.tmp", true},
        {tmp / "~Ip.tmp", true},
        {tmp / "~Ip6.tmp", true},
        {tmp / "~Port.tmp", true},
        {killed, true},
        {saving.temporary(), false},
        {tmp / "notes.txt", false},
        {tmp / "draft.txt", false},
        {tmp / "scratch.tmp", false},
        {tmp / "~draft.tmp", false},
        {tmp / "~station.tmp", false},
        {tmp / ".notes.txt.tw-tmp.draft", false},
    };
    for (const auto& c : cases) {
        if (!fs::exists(c.file))
            Touch(c.file);
    }
    app.PurgeTmpFolder();
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
}

TEST(DayLogName, OnlyRealDates) {
    const std::pair<const char*, bool> cases[] = {
        {"20240229.trf", true},  {"20240101.TRF", true},  {"20230229.trf", false},
        {"20241301.trf", false}, {"19691231.trf", false}, {"20240101.Trf", false},
        {"1.txt", false},        {"2024010.trf", false},  {"2024-101.trf", false},
    };
    for (const auto& [name, real] : cases) {
        TimeFields date{};
        EXPECT_EQ(core::IsDayLogName(name, date), real) << name;
    }
}

class FrameTimer : public InstalledMachine {
  protected:
    void SetUp() override {
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        app.m_Engine.StopCaptureThread();
        app.m_Engine.StopStatisticsThread();
    }
    void TearDown() override { app.ExitInstance(); }
    core::AdapterRecord& Adapter() { return *app.m_Engine.Adapters()[0]; }

    core::QuendleCore app;
    uint64_t freeBytes = 99ull << 20;
    int queries = 0;
    core::FrameTimerRules rules{app.m_Engine, [this](const std::string&, uint64_t& out) {
                                    ++queries;
                                    out = freeBytes;
                                    return true;
                                }};
};

TEST_F(FrameTimer, IdleAdapterClosesAndReopensNextTick) {
    app.m_Engine.SetIdleReadsForTest(300);
    rules.OnTimer();
    EXPECT_NE(Adapter().handle, nullptr);
    app.m_Engine.SetIdleReadsForTest(301);
    rules.OnTimer();
    EXPECT_EQ(Adapter().handle, nullptr);
    rules.OnTimer();
    EXPECT_NE(Adapter().handle, nullptr);
    EXPECT_EQ(app.m_Engine.IdleReads(), 0);
}

TEST_F(FrameTimer, LowDiskDuringHdCaptureWithinTenTicks) {
    app.m_Engine.HdWriter().ArmHdCapture((Folder("tmp") / "hd.tnw").string());
    app.m_Engine.HdWriter().SetHdCapture(true);
    app.m_Engine.SetCaptureState(core::CAPTURE_RUNNING);
    int posted = 0;
    for (int tick = 1; tick <= 10; ++tick)
        posted += rules.OnTimer().diskLow ? tick : 0;
    EXPECT_EQ(posted, 10);
    EXPECT_EQ(app.m_Engine.DiskLow(), 1);
    freeBytes = 101ull << 20;
    for (int tick = 1; tick <= 10; ++tick)
        EXPECT_FALSE(rules.OnTimer().diskLow);
    app.m_Engine.HdWriter().SetHdCapture(false);
    EXPECT_EQ(queries, 2);
}

TEST_F(FrameTimer, FatalFlagReportedOnce) {
    EXPECT_FALSE(rules.OnTimer().reportFatal);
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        app.m_Engine.RaiseFatalError();
    }
    EXPECT_TRUE(rules.OnTimer().reportFatal);
    EXPECT_TRUE(rules.Closing());
    EXPECT_FALSE(rules.OnTimer().reportFatal);
}

}  // namespace

namespace {

// As root the machine's interfaces come before the simulated segment: here only a veth end of
// the test's own namespace.
TEST_F(Startup, VethEndIsTheFirstAdapter) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("startup");
    ASSERT_TRUE(space.ok()) << space.error();
    std::thread([&] {
        drivers_testing::InsideNamespace inside(space);
        ASSERT_TRUE(inside.ok());
        drivers::testing::RebootWithInterfaces({space.first()}, 2);
    }).join();
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    ASSERT_EQ(app.m_Engine.Adapters().size(), 3u);
    EXPECT_NE(std::string(app.m_Engine.Adapters()[0]->description).find(space.first()),
              std::string::npos)
        << app.m_Engine.Adapters()[0]->description;
    EXPECT_EQ(app.m_Engine.AdapterIndex(), 0);
    app.ExitInstance();
    drivers::testing::Reboot(2);
}

}  // namespace

namespace {

// The stand-in finds the namespace's interfaces from a thread inside it; start-up then runs
// outside it, as the program does.
void BootOn(const drivers_testing::VethNamespace& space, const std::vector<std::string>& names) {
    std::thread([&] {
        drivers_testing::InsideNamespace inside(space);
        ASSERT_TRUE(inside.ok());
        drivers::testing::RebootWithInterfaces(names, 2);
    }).join();
}

std::vector<uint8_t> AddressIn(const drivers_testing::VethNamespace& space,
                               const std::string& interface) {
    std::vector<uint8_t> address;
    std::thread([&] {
        drivers_testing::InsideNamespace inside(space);
        address = drivers_testing::InterfaceAddress(interface).value_or(std::vector<uint8_t>{});
    }).join();
    return address;
}

std::string NameOf(const core::QuendleCore& app, const std::string& interface) {
    for (const auto& record : app.m_Engine.Adapters())
        if (std::string(record->description).rfind(interface + " (", 0) == 0)
            return record->name;
    return {};
}

class CancelledSheet : public core::StartupWindows {
  public:
    int ShowSystemSettings(SystemSettings&) override {
        ++shown;
        return win::IDCANCEL;
    }
    int shown = 0;
};

TEST_F(Startup, TheSavedAdapterKeepsItsInterfaceWhileOthersComeAndGo) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("names", 1500, "twa0", "twa1");
    ASSERT_TRUE(space.ok()) << space.error();
    ASSERT_TRUE(space.addPair("twt0", "twt1"));
    const std::vector<std::string> interfaces{"twa0", "twa1", "twb0", "twb1", "twt0", "twt1"};
    BootOn(space, interfaces);
    std::string target, removed;
    {
        core::QuendleCore app;
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        target = NameOf(app, "twt0");
        removed = NameOf(app, "twa0");
        app.ExitInstance();
    }
    ASSERT_FALSE(target.empty());
    ASSERT_FALSE(removed.empty());

    // One pair goes, another comes before the chosen interface in the list.
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", target);
    ASSERT_TRUE(space.removeLink("twa0"));
    ASSERT_TRUE(space.addPair("twb0", "twb1"));
    BootOn(space, interfaces);
    {
        core::QuendleCore app;
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        EXPECT_TRUE(ShownTexts().empty());
        const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, target);
        EXPECT_EQ(std::string(current->description).rfind("twt0 (veth", 0), 0u)
            << current->description;
        EXPECT_EQ(std::vector<uint8_t>(current->mac, current->mac + 6), AddressIn(space, "twt0"));
        EXPECT_NE(current->handle, nullptr);
        EXPECT_TRUE(NameOf(app, "twa0").empty()) << "an adapter that is away is not offered";
        app.ExitInstance();
    }
    EXPECT_EQ(SavedAdapter(), target);

    // The removed interface's adapter does not open: its message and the System Settings sheet,
    // where it is listed by its interface's name.
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", removed);
    BootOn(space, interfaces);
    presenter_.clear();
    CancelledSheet sheet;
    {
        core::QuendleCore app;
        app.m_pStartupWindows = &sheet;
        EXPECT_EQ(app.InitInstance({}), win::FALSE);
        const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, removed);
        EXPECT_EQ(std::string(current->description), "twa0 (not present)");
        app.ExitInstance();
    }
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Fatal(10)});
    EXPECT_EQ(sheet.shown, 1);
    EXPECT_EQ(SavedAdapter(), removed);
    drivers::testing::Reboot(2);
}

// What a start without the right to open packet sockets says of an interface it cannot capture
// on.
std::string NoRightLine(const std::string& interface) {
    return "adapter " + interface + ": socket: " + std::strerror(EPERM) + ": capture on " +
           interface +
           " needs the right to open packet sockets (CAP_NET_RAW), which this start lacks; start "
           "the program through sudo, as README says: sudo -E " +
           (win::ProgramFolder() / "Tarnwick").string() + "\n";
}

// The sheet that start-up shows, cancelled: what it lists, and whether the choices it offers can
// be captured on, as its OK asks.
class LookingSheet : public core::StartupWindows {
  public:
    explicit LookingSheet(core::QuendleCore& app) : app_(app) {}
    int ShowSystemSettings(SystemSettings&) override {
        for (const auto& record : app_.m_Engine.Adapters()) {
            listed.emplace_back(record->description);
            capturable.push_back(app_.m_Engine.CanCaptureOn(record->name));
        }
        return win::IDCANCEL;
    }
    std::vector<std::string> listed;
    std::vector<bool> capturable;

  private:
    core::QuendleCore& app_;
};

TEST_F(Startup, WithoutTheRightTheChosenInterfaceIsAnAdapterThatDoesNotOpenAndStaysChosen) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("noright", 1500, "twn0", "twn1");
    ASSERT_TRUE(space.ok()) << space.error();
    BootOn(space, {"twn0", "twn1"});
    std::string chosen;
    {
        core::QuendleCore app;
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        chosen = NameOf(app, "twn0");
        app.ExitInstance();
    }
    ASSERT_FALSE(chosen.empty());
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", chosen);
    presenter_.clear();
    std::string said;
    std::vector<std::string> listed;
    std::vector<bool> capturable;
    // Every thread of this start lacks the right: the threads it starts inherit the loss.
    std::thread([&] {
        ASSERT_TRUE(drivers_testing::DropPacketSocketRight());
        BootOn(space, {"twn0", "twn1"});
        core::QuendleCore app;
        LookingSheet sheet(app);
        app.m_pStartupWindows = &sheet;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.InitInstance({}), win::FALSE);
        said = ::testing::internal::GetCapturedStderr();
        const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, chosen);
        EXPECT_EQ(current->handle, nullptr);
        app.ExitInstance();
        listed = sheet.listed;
        capturable = sheet.capturable;
    }).join();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Fatal(10)});
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].rfind("twn", 0), 0u) << listed[0];
    EXPECT_EQ(listed[1].rfind("twn", 0), 0u) << listed[1];
    EXPECT_EQ(listed[2], "Simulated Ethernet Adapter 1");
    EXPECT_EQ(capturable, (std::vector<bool>{false, false, true, true}));
    // Said at the start's open of the chosen one, then when the sheet looked at the other one.
    EXPECT_EQ(said, NoRightLine("twn0") + NoRightLine("twn1"));
    EXPECT_EQ(SavedAdapter(), chosen);
    drivers::testing::Reboot(2);
}

// The interface opened at start-up; its right is gone when the watchdog opens it again.
TEST_F(Startup, AnInterfaceWhoseRightIsGoneEndsItsCaptureAndIsToldOnce) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("rightgone", 1500, "twr0", "twr1");
    ASSERT_TRUE(space.ok()) << space.error();
    BootOn(space, {"twr0"});
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    ASSERT_EQ(std::string(app.m_Engine.GetCurrentAdapter()->description).rfind("twr0 (veth", 0),
              0u);
    app.m_Engine.StopCaptureThread();
    app.m_Engine.StopStatisticsThread();
    panel_testing::RecordingHost host;
    panel_testing::ScriptedDialogs dialogs;
    core::capture_panel::CapturePanel panel(app.m_Engine, host, dialogs,
                                            reinterpret_cast<win::HWND>(0x600));
    panel.OnCommand(core::IDC_START_CAPTURE);
    ASSERT_EQ(panel.State(), core::capture_panel::PANEL_CAPTURING);
    core::FrameTimerRules rules(app.m_Engine, nullptr);
    std::vector<bool> told;
    std::string said;
    std::thread([&] {
        ASSERT_TRUE(drivers_testing::DropPacketSocketRight());
        {
            std::lock_guard lock(app.m_Engine.GlobalLock());
            app.m_Engine.SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
        }
        ::testing::internal::CaptureStderr();
        for (int tick = 0; tick < 4; ++tick)
            told.push_back(rules.OnTimer().adapterUnusable);
        said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ShownTexts().empty());
        // The lamp does not stay lit over a capture that cannot receive.
        panel.OnTimer();
        EXPECT_EQ(panel.State(), core::capture_panel::PANEL_IDLE);
        EXPECT_EQ(panel.Display().lamp.captureState, core::CAPTURE_IDLE);
        EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_IDLE);
        panel.OnCommand(core::IDC_START_CAPTURE);
        EXPECT_EQ(panel.State(), core::capture_panel::PANEL_IDLE);
        EXPECT_EQ(panel.Display().lamp.captureState, core::CAPTURE_IDLE);
    }).join();
    // Closed at the first tick, opened at the second, whose first use fails; tried again at each
    // tick after, told once.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(said, NoRightLine("twr0"));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Fatal(10)}) << "Start, refused";
    app.ExitInstance();
    drivers::testing::Reboot(2);
}

}  // namespace

namespace {

constexpr char kEarlierForm[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\Interfaces";
constexpr char kKnownKey[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\Instances";

// The adapter name a saved setting holds for an interface's instance.
std::string InstanceName(unsigned instance) {
    char name[80];
    std::snprintf(name, sizeof(name), "\\Device\\snare2000_{5457534D-0000-0000-0000-%012X}",
                  instance + 1);
    return name;
}

// The known interfaces, "<instance> <day last seen> <name>" each.
std::vector<std::string> KnownList() {
    std::vector<std::string> entries;
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kKnownKey, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS)
        return entries;
    std::vector<char> data(1 << 16);
    win::DWORD size = static_cast<win::DWORD>(data.size());
    if (win::RegQueryValueEx(key, "Interfaces", nullptr, nullptr,
                             reinterpret_cast<win::BYTE*>(data.data()),
                             &size) == win::ERROR_SUCCESS)
        for (const char* entry = data.data(); entry < data.data() + size && *entry;
             entry += std::strlen(entry) + 1)
            entries.emplace_back(entry);
    win::RegCloseKey(key);
    return entries;
}

bool Known(const std::vector<std::string>& list, unsigned instance) {
    const std::string prefix = std::to_string(instance) + " ";
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return entry.starts_with(prefix); });
}

size_t AwayCount(const core::QuendleCore& app) {
    size_t away = 0;
    for (const auto& record : app.m_Engine.Adapters())
        away += std::string(record->description).ends_with(" (not present)");
    return away;
}

int64_t Today() {
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())
        .time_since_epoch()
        .count();
}

// A host whose containers came and went: hundreds of names of veths that are gone.
TEST_F(Startup, InterfacesLongGoneNeitherStopStartUpNorStayForever) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("gone", 1500, "twg0", "twg1");
    ASSERT_TRUE(space.ok()) << space.error();
    std::vector<std::string> interfaces{"twg0", "twg1"};
    for (unsigned gone = 0; gone < 200; ++gone) {
        interfaces.push_back("twx" + std::to_string(gone));
        drivers_testing::WriteMachineNumber(kEarlierForm, interfaces.back().c_str(), 100 + gone);
    }
    BootOn(space, interfaces);
    {
        core::QuendleCore app;
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_EQ(app.m_Engine.Adapters().size(), 4u) << "two veth ends and the segment";
        EXPECT_EQ(AwayCount(app), 0u);
        app.ExitInstance();
    }
    auto known = KnownList();
    EXPECT_EQ(known.size(), 2 + 64u) << "the present and the 64 gone seen last";
    EXPECT_TRUE(Known(known, 299));
    EXPECT_FALSE(Known(known, 235));

    // Not seen for a month: forgotten, unless the settings name it; then it alone is offered.
    const std::string monthAgo = " " + std::to_string(Today() - 31) + " ";
    for (auto& entry : known)
        if (entry.starts_with("299 ") || entry.starts_with("298 "))
            entry.replace(3, entry.find(' ', 4) - 3 + 1, monthAgo);
    drivers_testing::WriteMachineMultiText(kKnownKey, "Interfaces", known);
    const std::string saved = InstanceName(298);
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", saved);
    BootOn(space, interfaces);
    presenter_.clear();
    CancelledSheet sheet;
    {
        core::QuendleCore app;
        app.m_pStartupWindows = &sheet;
        EXPECT_EQ(app.InitInstance({}), win::FALSE);
        EXPECT_EQ(AwayCount(app), 1u);
        const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, saved);
        app.ExitInstance();
    }
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Fatal(10)});
    known = KnownList();
    EXPECT_FALSE(Known(known, 299));
    EXPECT_TRUE(Known(known, 298));
    drivers::testing::Reboot(2);
}

TEST_F(Startup, ThreeHundredInterfacesAreAllOffered) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("many", 1500, "twm0a", "twm0b");
    ASSERT_TRUE(space.ok()) << space.error();
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> interfaces{"twm0a", "twm0b"};
    for (int pair = 1; pair < 150; ++pair) {
        pairs.emplace_back("twm" + std::to_string(pair) + "a", "twm" + std::to_string(pair) + "b");
        interfaces.push_back(pairs.back().first);
        interfaces.push_back(pairs.back().second);
    }
    ASSERT_TRUE(space.addPairs(pairs));
    const size_t listings = drivers::testing::InterfaceListings();
    BootOn(space, interfaces);
    core::QuendleCore app;
    ASSERT_EQ(app.InitInstance({}), win::TRUE);
    EXPECT_EQ(drivers::testing::InterfaceListings() - listings, 1u)
        << "one listing a start, not one for each adapter probed";
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(app.m_Engine.Adapters().size(), 302u);
    EXPECT_FALSE(NameOf(app, "twm149b").empty());
    // Probing an adapter makes no packet socket: the one there is the capture adapter's, made
    // at its first use (at the latest by this look at its log).
    const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
    ASSERT_NE(current, nullptr);
    const std::string description = current->description;
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        DriverLog log{};
        EXPECT_EQ(app.m_Engine.CaptureLib().m_pfnDriverGetLog(current->handle, &log), 1);
    }
    std::vector<int> sockets;
    int captureIndex = 0;
    std::thread([&] {
        drivers_testing::InsideNamespace inside(space);
        captureIndex =
            static_cast<int>(if_nametoindex(description.substr(0, description.find(' ')).c_str()));
        sockets = drivers_testing::PacketSocketsOfThisProcess();
    }).join();
    EXPECT_NE(captureIndex, 0) << description;
    EXPECT_EQ(sockets, std::vector<int>{captureIndex});
    app.ExitInstance();
    drivers::testing::Reboot(2);
}

// Interface names tell case apart, from one start to the next; a name kept in the earlier form
// keeps its number.
TEST_F(Startup, NamesThatDifferInCaseAreTwoAdapters) {
    if (!drivers_testing::CanMakeNamespaces())
        GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
    drivers_testing::VethNamespace space("case", 1500, "twc0", "TWC0");
    ASSERT_TRUE(space.ok()) << space.error();
    ASSERT_TRUE(space.addPair("twk0", "twk1"));
    drivers_testing::WriteMachineNumber(kEarlierForm, "twk0", 107);
    drivers_testing::WriteMachineText(drivers_testing::kProductKey, "Adapter", InstanceName(107));
    std::string lower, upper;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        BootOn(space, {"twc0", "TWC0", "twk0", "twk1"});
        core::QuendleCore app;
        ASSERT_EQ(app.InitInstance({}), win::TRUE);
        EXPECT_TRUE(ShownTexts().empty());
        if (start == 0) {
            lower = NameOf(app, "twc0");
            upper = NameOf(app, "TWC0");
        }
        EXPECT_FALSE(lower.empty());
        EXPECT_NE(lower, upper);
        EXPECT_EQ(NameOf(app, "twc0"), lower);
        EXPECT_EQ(NameOf(app, "TWC0"), upper);
        const core::AdapterRecord* current = app.m_Engine.GetCurrentAdapter();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, InstanceName(107));
        EXPECT_EQ(std::string(current->description).rfind("twk0 (", 0), 0u) << current->description;
        EXPECT_EQ(std::vector<uint8_t>(current->mac, current->mac + 6), AddressIn(space, "twk0"));
        app.ExitInstance();
    }
    drivers::testing::Reboot(2);
}

}  // namespace
