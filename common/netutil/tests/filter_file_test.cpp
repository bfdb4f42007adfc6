#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "msgbox/message_table.h"
#include "netutil/filter_settings.h"
#include "win_testing/fifo.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/stale_temporary.h"
#include "win_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> BytesOf(const FilterSettings& settings) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&settings);
    return {raw, raw + sizeof settings};
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A filter that sets something, with every kind of field and a reserved byte filled.
FilterSettings SampleFilter() {
    FilterSettings settings;
    ResetFilter(&settings);
    settings.frameType = 4;
    settings.protocols.select[PROTOCOL_SELECT_UDP] = 0;
    std::strcpy(settings.protocols.userProtocolName, "Mine");
    settings.macEntries[1] = {1, {{2, 0, 0, 0, 0, 9}, {}}, 0, {}, 1};
    settings.patternEnabled = 1;
    settings.patternData[12] = 0x08;
    settings.patternMask[3] = 0x80;
    settings.ip6Entries[2].direction = 3;
    settings.ip6Entries[2].bSet = 1;
    settings.ip6Entries[2].addrB.bytes[15] = 1;
    settings.reserved3788[10] = 0x5A;
    return settings;
}

std::string ErrorText(int number) {
    return msgbox::MessageText(msgbox::Severity::Error, number);
}

// A chooser that moves the current directory the way a real file dialog may.
class WanderingPresenter : public win_testing::ScriptedPresenter {
  public:
    explicit WanderingPresenter(fs::path wanderTo) : wanderTo_(std::move(wanderTo)) {}
    bool chooseFile(win::FileDialogRequest& request) override {
        fs::current_path(wanderTo_);
        return ScriptedPresenter::chooseFile(request);
    }

  private:
    fs::path wanderTo_;
};

class FilterFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDirectory_ = fs::current_path();
        fs::create_directories(home());
        fs::create_directories(elsewhere());
        fs::current_path(home());
    }
    void TearDown() override { fs::current_path(previousDirectory_); }

    fs::path home() const { return scratch_.path() / "home"; }
    fs::path elsewhere() const { return scratch_.path() / "elsewhere"; }
    std::vector<fs::path> filesIn(const fs::path& folder) const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        return files;
    }

    win_testing::TempDir scratch_;
    fs::path previousDirectory_;
};

TEST_F(FilterFileTest, SaveThenLoadGivesIdenticalBytes) {
    win_testing::ScriptedPresenter presenter;
    const fs::path file = home() / "mine.fil";
    const FilterSettings saved = SampleFilter();
    presenter.queueFile(file.string());
    ASSERT_EQ(WriteFilter(&saved), 1);
    EXPECT_EQ(FileBytes(file), BytesOf(saved));
    EXPECT_EQ(filesIn(home()).size(), 1u);

    FilterSettings loaded;
    ResetFilter(&loaded);
    presenter.queueFile(file.string());
    ASSERT_EQ(ReadFilter(&loaded), 1);
    EXPECT_EQ(BytesOf(loaded), BytesOf(saved));
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_EQ(presenter.pumpCalls(), 2);

    const auto dialogs = presenter.fileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].fileName, "Filter");
    EXPECT_TRUE(dialogs[0].overwritePrompt);
    EXPECT_TRUE(dialogs[1].open);
    EXPECT_EQ(dialogs[1].fileName, "");
    EXPECT_TRUE(dialogs[1].fileMustExist);
    for (const auto& dialog : dialogs) {
        EXPECT_EQ(dialog.filter, "Filter Settings (*.fil)|*.fil||");
        EXPECT_EQ(dialog.defaultExtension, "fil");
    }
}

TEST_F(FilterFileTest, SavingReplacesAnOlderFile) {
    win_testing::ScriptedPresenter presenter;
    const fs::path file = home() / "mine.fil";
    WriteBytes(file, std::vector<uint8_t>(100, 0xEE));
    const FilterSettings saved = SampleFilter();
    presenter.queueFile(file.string());
    ASSERT_EQ(WriteFilter(&saved), 1);
    EXPECT_EQ(FileBytes(file), BytesOf(saved));
    EXPECT_EQ(filesIn(home()).size(), 1u);
}

TEST_F(FilterFileTest, SavingRemovesWhatKilledSavesLeftBehind) {
    const fs::path file = home() / "mine.fil";
    const fs::path stale = win_testing::StaleTemporary(file);
    ASSERT_FALSE(stale.empty());
    win_testing::ScriptedPresenter presenter;
    const FilterSettings saved = SampleFilter();
    presenter.queueFile(file.string());
    ASSERT_EQ(WriteFilter(&saved), 1);
    EXPECT_EQ(filesIn(home()), std::vector<fs::path>{file});
}

TEST_F(FilterFileTest, NothingToSaveIsRefusedWithoutADialog) {
    win_testing::ScriptedPresenter presenter;
    FilterSettings reset;
    ResetFilter(&reset);
    presenter.queueFile((home() / "never.fil").string());
    EXPECT_EQ(WriteFilter(&reset), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "No filter set yet.");
    EXPECT_TRUE(presenter.fileDialogs().empty());
    EXPECT_TRUE(filesIn(home()).empty());
}

TEST_F(FilterFileTest, DialogsLeaveTheCurrentDirectoryAsItWas) {
    WanderingPresenter presenter(elsewhere());
    const FilterSettings saved = SampleFilter();
    FilterSettings target = SampleFilter();
    target.frameType = 2;
    const std::vector<uint8_t> before = BytesOf(target);

    presenter.queueFile("");
    EXPECT_EQ(WriteFilter(&saved), 0);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));

    presenter.queueFile("");
    EXPECT_EQ(ReadFilter(&target), 0);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));
    EXPECT_EQ(BytesOf(target), before);

    // A relative name is taken in the folder the dialog left current.
    presenter.queueFile("relative.fil");
    ASSERT_EQ(WriteFilter(&saved), 1);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));
    EXPECT_EQ(FileBytes(elsewhere() / "relative.fil"), BytesOf(saved));

    presenter.queueFile("relative.fil");
    ASSERT_EQ(ReadFilter(&target), 1);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));
    EXPECT_EQ(BytesOf(target), BytesOf(saved));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(FilterFileTest, BadFilesAreRefusedAndChangeNothing) {
    const fs::path shortFile = home() / "short.fil";
    WriteBytes(shortFile, std::vector<uint8_t>(8191, 1));
    const fs::path emptyFile = home() / "empty.fil";
    WriteBytes(emptyFile, {});
    fs::create_directories(home() / "folder.fil");
    const win_testing::Fifo fifo(home() / "pipe.fil");
    const struct {
        fs::path path;
        int error;
    } cases[] = {
        {shortFile, 207},
        {emptyFile, 207},
        {home() / "missing.fil", 203},
        {home() / "folder.fil", 203},
        {fifo.path(), 203},
    };
    for (const auto& c : cases) {
        win_testing::ScriptedPresenter presenter;
        FilterSettings target = SampleFilter();
        const std::vector<uint8_t> before = BytesOf(target);
        presenter.queueFile(c.path.string());
        EXPECT_EQ(ReadFilter(&target), 0) << c.path;
        EXPECT_EQ(BytesOf(target), before) << c.path;
        ASSERT_EQ(presenter.shown().size(), 1u) << c.path;
        EXPECT_EQ(presenter.shown()[0].text, ErrorText(c.error)) << c.path;
    }
}

TEST_F(FilterFileTest, LoadEndsAnUnterminatedUserProtocolName) {
    FilterSettings stored = SampleFilter();
    std::memset(stored.protocols.userProtocolName, 'A', USER_PROTOCOL_NAME_SIZE);
    const fs::path file = home() / "long-name.fil";
    WriteBytes(file, BytesOf(stored));

    win_testing::ScriptedPresenter presenter;
    FilterSettings loaded;
    presenter.queueFile(file.string());
    ASSERT_EQ(ReadFilter(&loaded), 1);
    EXPECT_EQ(std::strlen(loaded.protocols.userProtocolName), USER_PROTOCOL_NAME_MAX);
    stored.protocols.userProtocolName[USER_PROTOCOL_NAME_MAX] = '\0';
    EXPECT_EQ(BytesOf(loaded), BytesOf(stored));
}

TEST_F(FilterFileTest, FailedSaveKeepsTheOldFile) {
    const fs::path file = home() / "mine.fil";
    const std::vector<uint8_t> old(8192, 0x33);
    WriteBytes(file, old);

    // A file-size limit below the record makes the write itself fail part way.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    win_testing::ScriptedPresenter presenter;
    const FilterSettings saved = SampleFilter();
    presenter.queueFile(file.string());
    const int result = WriteFilter(&saved);

    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_EQ(filesIn(home()).size(), 1u);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, ErrorText(203));
}

TEST_F(FilterFileTest, SaveIntoAMissingFolderIsAnAccessError) {
    win_testing::ScriptedPresenter presenter;
    const FilterSettings saved = SampleFilter();
    presenter.queueFile((home() / "no-such-folder" / "x.fil").string());
    EXPECT_EQ(WriteFilter(&saved), 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, ErrorText(203));
}

}  // namespace
