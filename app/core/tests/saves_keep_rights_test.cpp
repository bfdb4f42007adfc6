#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "aliasdb/alias_api.h"
#include "core/capture_save.h"
#include "core/decoder/packet_index.h"
#include "core/engine/traffic_history.h"
#include "core/settings/app_ports.h"
#include "core/text_file.h"
#include "core_testing/installed_machine.h"
#include "msgbox/message_table.h"
#include "netutil/filter_settings.h"
#include "packetfiles/packet_file.h"
#include "win/file_access.h"
#include "win/registry.h"
#include "win_testing/second_user.h"

namespace {

using namespace startup_testing;

struct Step {
    win::SaveStep step;
    fs::path file;
};
std::vector<Step> g_steps;

void Record(win::SaveStep step, const fs::path& file) {
    std::error_code error;
    g_steps.push_back({step, fs::weakly_canonical(file, error)});
}

// Every renamed temporary file was flushed before its rename.
bool EachRenameFollowsAFlushOfItsFile() {
    int renames = 0;
    for (size_t i = 0; i < g_steps.size(); ++i) {
        if (g_steps[i].step != win::SaveStep::Renamed)
            continue;
        ++renames;
        bool flushed = false;
        for (size_t j = 0; j < i && !flushed; ++j)
            flushed =
                g_steps[j].step == win::SaveStep::Flushed && g_steps[j].file == g_steps[i].file;
        if (!flushed)
            return false;
    }
    return renames > 0;
}

struct stat StatOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

FilterSettings AFilter() {
    FilterSettings settings;
    ResetFilter(&settings);
    settings.frameType = 4;
    return settings;
}

class SavesKeepRights : public InstalledMachine {
  protected:
    SavesKeepRights() { win::SetSaveStepObserverForTest(Record); }
    ~SavesKeepRights() override { win::SetSaveStepObserverForTest(nullptr); }

    struct Saver {
        const char* name;
        fs::path target;
        std::function<bool()> save;
        mode_t kept = 0640;  // what a 0640 file is after the save
    };

    std::vector<Saver> Savers() {
        const std::string install = machine_.installDir().string();
        const fs::path capture = Folder("tmp") / "saved.tnw";
        static const uint8_t frame[60] = {1, 2, 3};
        static uint32_t registryValue = 0;
        return {
            {"capture file", capture,
             [=] {
                 const core::CapturePacketRef packet{{}, sizeof frame, frame};
                 return core::SaveCaptureFile(capture.string(), install, {&packet, 1}) == 1;
             }},
            {"packet index", Folder("tmp") / "saved.tnx",
             [=, this] {
                 if (!fs::exists(capture))
                     return false;
                 core::PacketIndexBuilder builder(capture.string(),
                                                  (Folder("tmp") / "saved.tnx").string(), {}, {});
                 return builder.Build() == core::IndexBuildResult::Written;
             }},
            {"alias file", Folder("info") / "~Station.inf",
             [] {
                 auto& stations = tw::alias::Aliases().stations;
                 stations.add({"00A0C9123456", "printer"});
                 return tw::alias::WriteStationFile(&stations, "SORT=1") == 1;
             }},
            {"packet file", Folder("tmp") / "frame.pkt",
             [this] {
                 const uint8_t data[tw::controls::kFrameBytes] = {7};
                 return tw::controls::WritePacketFile(Folder("tmp") / "frame.pkt",
                                                      tw::controls::kPacketFileTag, data, {})
                            .kind == tw::controls::PacketFileStatus::ok;
             }},
            {"filter file", Folder("tmp") / "chosen.fil",
             [this] {
                 presenter_.queueFile((Folder("tmp") / "chosen.fil").string());
                 const FilterSettings filter = AFilter();
                 return WriteFilter(&filter) == 1;
             }},
            {"day log", Folder("log") / "20240101.trf",
             [=] { return core::CTrafficHistory().Save("20240101.trf", install) == 1; }},
            {"text file", Folder("tmp") / "list.txt",
             [this] {
                 return core::SaveTextFile((Folder("tmp") / "list.txt").string(), "x") == 1;
             }},
            {"application ports", core::AppPortFilePath(install),
             [=] { return !core::WriteAppPortTable(install, core::DefaultAppPortTable()); }},
            {"driver update", machine_.protocolDriverFile(),
             [=] {
                 core::QuendleCore app;
                 app.m_Engine.ChangeSettings(
                     [&](SystemSettings& settings) { settings.InstallDir = install; });
                 return app.InstallNt5Driver() == 1;
             }},
            // The registry's files are the user's alone whatever they were.
            {"registry", machine_.registry().file(win::HKEY_CURRENT_USER),
             [] {
                 ++registryValue;
                 win::HKEY key = nullptr;
                 if (win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Saves", 0, nullptr,
                                         win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr,
                                         &key, nullptr) != win::ERROR_SUCCESS)
                     return false;
                 const auto status = win::RegSetValueEx(
                     key, "n", 0, win::REG_DWORD,
                     reinterpret_cast<const win::BYTE*>(&registryValue), sizeof registryValue);
                 win::RegCloseKey(key);
                 return status == win::ERROR_SUCCESS;
             },
             0600},
        };
    }
};

TEST_F(SavesKeepRights, AFileSavedAgainKeepsItsModeAndIsFlushedBeforeItsRename) {
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        ASSERT_TRUE(saver.save());
        ASSERT_EQ(::chmod(saver.target.c_str(), 0640), 0);
        const ino_t before = StatOf(saver.target).st_ino;
        g_steps.clear();
        ASSERT_TRUE(saver.save());
        const struct stat after = StatOf(saver.target);
        EXPECT_NE(after.st_ino, before) << "replaced, not written in place";
        EXPECT_EQ(after.st_mode & 07777, saver.kept);
        EXPECT_TRUE(EachRenameFollowsAFlushOfItsFile());
    }
}

TEST_F(SavesKeepRights, SavingThroughALinkReplacesWhatItPointsToAndKeepsTheLink) {
    win_testing::TempDir elsewhere;
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        ASSERT_TRUE(saver.save());
        const fs::path real = elsewhere.path() / saver.target.filename();
        fs::rename(saver.target, real);
        ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
        fs::create_symlink(real, saver.target);
        const ino_t before = StatOf(real).st_ino;
        ASSERT_TRUE(saver.save());
        EXPECT_TRUE(fs::is_symlink(saver.target));
        EXPECT_EQ(fs::read_symlink(saver.target), real);
        EXPECT_NE(StatOf(real).st_ino, before);
        EXPECT_EQ(StatOf(real).st_mode & 07777, saver.kept);
    }
}

std::string TextOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool HoldsATemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tw-tmp.") != std::string::npos)
            return true;
    }
    return false;
}

// What a writer shows when its file cannot be made; the callers of the quiet ones show theirs.
std::vector<std::string> RefusalShownBy(const std::string& saver) {
    const auto error = [](int number) {
        return std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, number)};
    };
    if (saver == "packet index")
        return {"Index Create Error. (permission)"};
    if (saver == "driver update")
        return error(14);
    if (saver == "capture file" || saver == "alias file" || saver == "filter file" ||
        saver == "text file")
        return error(203);
    return {};
}

// Puts a folder's mode back when the test ends, whatever it asserted.
class ModeKeeper {
  public:
    explicit ModeKeeper(const fs::path& folder) : folder_(folder) {
        struct stat info {};
        ::stat(folder.c_str(), &info);
        mode_ = info.st_mode & 07777;
    }
    ~ModeKeeper() { ::chmod(folder_.c_str(), mode_); }

  private:
    fs::path folder_;
    mode_t mode_ = 0;
};

// Puts a folder's owner back when the test ends, whatever it asserted.
class OwnerKeeper {
  public:
    explicit OwnerKeeper(const fs::path& folder) : folder_(folder) {
        struct stat info {};
        ::lstat(folder.c_str(), &info);
        uid_ = info.st_uid;
        gid_ = info.st_gid;
    }
    ~OwnerKeeper() { ::lchown(folder_.c_str(), uid_, gid_); }

  private:
    fs::path folder_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// The folder a saver writes its temporary file in.
fs::path TemporaryFolderOf(const std::string& saver, const fs::path& target, const fs::path& tmp) {
    return saver == "alias file" ? tmp : target.parent_path();
}

// Save As into a folder that another user may change (root's shared one like /tmp, or one of
// theirs, open or sticky): their link at the name is not followed, and their file there is
// replaced by one of root's alone (0600), never one that keeps their group and mode. The
// registry is left out: root does not use a folder that others may write at all.
TEST_F(SavesKeepRights, InAFolderAnotherUserMayChangeNoWriterFollowsTheirLinkOrKeepsTheirRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    win_testing::SecondUser other;
    win_testing::TempDir secrets;
    const fs::path secret = secrets.path() / "secret";
    const struct {
        const char* name;
        bool theirs;
        mode_t mode;
    } folders[] = {
        {"root's, shared", false, 01777}, {"theirs", true, 0755}, {"theirs, shared", true, 01777}};
    for (const auto& kind : folders) {
        for (const Saver& saver : Savers()) {
            if (std::string(saver.name) == "registry")
                continue;
            SCOPED_TRACE(testing::Message() << saver.name << " in a folder " << kind.name);
            ASSERT_TRUE(saver.save());
            std::ofstream(secret) << "root's";
            ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
            const fs::path folder = saver.target.parent_path();
            const ModeKeeper mode(folder);
            const OwnerKeeper owner(folder);
            ASSERT_EQ(::chmod(folder.c_str(), kind.mode), 0);
            if (kind.theirs)
                other.Own(folder);

            fs::remove(saver.target);
            fs::create_symlink(secret, saver.target);
            other.Own(saver.target);
            presenter_.clear();
            EXPECT_FALSE(saver.save());
            EXPECT_EQ(ShownTexts(), RefusalShownBy(saver.name));
            EXPECT_EQ(TextOf(secret), "root's");
            EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
            EXPECT_EQ(fs::read_symlink(saver.target), secret);
            EXPECT_FALSE(HoldsATemporaryFile(folder));
            EXPECT_FALSE(HoldsATemporaryFile(secrets.path()));

            fs::remove(saver.target);
            std::ofstream(saver.target) << "theirs";
            ASSERT_EQ(::chmod(saver.target.c_str(), 0666), 0);
            other.Own(saver.target);
            EXPECT_TRUE(saver.save());
            const struct stat after = StatOf(saver.target);
            EXPECT_EQ(after.st_uid, 0u);
            EXPECT_EQ(after.st_gid, 0u);
            EXPECT_EQ(after.st_mode & 07777, 0600u);
            EXPECT_NE(TextOf(saver.target), "theirs");
        }
    }
}

// The other user swaps the folders that root saves into with their links to a folder of
// root's, over and over, while root saves: nothing outside the folders changes and no
// temporary file is left, whichever of the two each save found.
TEST_F(SavesKeepRights, FoldersSwappedForLinksDuringSavesLeadNoWriterElsewhere) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    constexpr int kRounds = 125;  // a thousand saves
    win_testing::SecondUser other;
    win_testing::TempDir secrets;
    const fs::path secret = secrets.path() / "secret";
    std::ofstream(secret) << "root's";
    const fs::path install = machine_.installDir();
    const ModeKeeper installMode(install);
    win_testing::MakeShared(install);
    std::vector<Saver> savers;
    for (const Saver& saver : Savers()) {
        ASSERT_TRUE(saver.save()) << saver.name;
        if (saver.target.parent_path().parent_path() == install)
            savers.push_back(saver);
    }
    std::vector<std::unique_ptr<OwnerKeeper>> owners;
    win_testing::Exchanger::Pairs pairs;
    for (const char* name : {"tmp", "log", "info"}) {
        owners.push_back(std::make_unique<OwnerKeeper>(Folder(name)));
        other.Own(Folder(name));
        const fs::path link = install / (std::string(name) + ".link");
        fs::create_symlink(secrets.path(), link);
        other.Own(link);
        pairs.emplace_back(Folder(name), link);
    }
    {
        win_testing::Exchanger racer(other, pairs);
        for (int round = 0; round < kRounds; ++round) {
            for (const Saver& saver : savers)
                saver.save();
        }
        racer.Stop();
    }
    std::vector<fs::path> inSecrets;
    for (const auto& entry : fs::directory_iterator(secrets.path()))
        inSecrets.push_back(entry.path());
    EXPECT_EQ(inSecrets, std::vector<fs::path>{secret});
    EXPECT_EQ(TextOf(secret), "root's");
    for (const char* name : {"tmp", "log", "info"}) {
        ASSERT_TRUE(fs::is_directory(fs::symlink_status(Folder(name)))) << name;
        EXPECT_FALSE(HoldsATemporaryFile(Folder(name))) << name;
        fs::remove(install / (std::string(name) + ".link"));
    }
    EXPECT_FALSE(HoldsATemporaryFile(install));
}

// The other user plants the names that temporary files once had for this process
// (".<name>.tw-tmp.<pid>.<n>", n from 0): every save still finds a free name, and what they
// planted stays theirs.
TEST_F(SavesKeepRights, PlantedTemporaryNamesBlockNoSave) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    constexpr int kPlanted = 1000;
    win_testing::SecondUser other;
    win_testing::TempDir secrets;
    const fs::path secret = secrets.path() / "secret";
    std::ofstream(secret) << "root's";
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const fs::path folder = TemporaryFolderOf(saver.name, saver.target, Folder("tmp"));
        const std::string stem =
            "." + saver.target.filename().string() + ".tw-tmp." + std::to_string(::getpid()) + ".";
        for (int n = 0; n < kPlanted; ++n) {
            const fs::path planted = folder / (stem + std::to_string(n));
            fs::create_symlink(secret, planted);
            other.Own(planted);
        }
        for (int save = 0; save < 2; ++save)
            EXPECT_TRUE(saver.save());
        EXPECT_EQ(TextOf(secret), "root's");
        for (int n = 0; n < kPlanted; ++n)
            fs::remove(folder / (stem + std::to_string(n)));
    }
}

// A link to no file, in a folder of the user's own: the save would make the file wherever the
// link says, so it makes none.
TEST_F(SavesKeepRights, NoWriterMakesAFileThroughALink) {
    win_testing::TempDir elsewhere;
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        ASSERT_TRUE(saver.save());
        const fs::path named = elsewhere.path() / saver.target.filename();
        fs::remove(saver.target);
        fs::create_symlink(named, saver.target);
        presenter_.clear();
        EXPECT_FALSE(saver.save());
        EXPECT_EQ(ShownTexts(), RefusalShownBy(saver.name));
        EXPECT_FALSE(fs::exists(fs::symlink_status(named)));
        EXPECT_TRUE(fs::is_symlink(saver.target));
        EXPECT_FALSE(HoldsATemporaryFile(saver.target.parent_path()));
        fs::remove(saver.target);
        EXPECT_TRUE(saver.save()) << "the writers after it need its file";
    }
}

}  // namespace
