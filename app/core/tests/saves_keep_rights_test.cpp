#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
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

// Save As /tmp/cap.tnw, where another user has put a link to a file of root's: Yes to
// "replace?" writes nothing anywhere, for every writer. The registry is left out: root does
// not use a folder that others may write at all.
TEST_F(SavesKeepRights, NoWriterFollowsAnotherUsersLinkInASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    win_testing::SecondUser other;
    win_testing::TempDir secrets;
    const fs::path secret = secrets.path() / "secret";
    for (const Saver& saver : Savers()) {
        if (std::string(saver.name) == "registry")
            continue;
        SCOPED_TRACE(saver.name);
        ASSERT_TRUE(saver.save());
        std::ofstream(secret) << "root's";
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const fs::path folder = saver.target.parent_path();
        const ModeKeeper mode(folder);
        win_testing::MakeShared(folder);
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
        EXPECT_TRUE(saver.save()) << "the writers after it need its file";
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
