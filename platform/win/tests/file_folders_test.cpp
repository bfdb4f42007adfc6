#include "win/file_folders.h"

#include <gtest/gtest.h>

#include "win_testing/scripted_presenter.h"

namespace {

using win::FileKind;

class FileFoldersTest : public ::testing::Test {
  protected:
    FileFoldersTest() { win::ForgetFileFoldersForTest(); }
    ~FileFoldersTest() override { win::ForgetFileFoldersForTest(); }

    // The folder a dialog of the kind starts in, after choosing `answer` (empty: cancelled).
    std::string StartedIn(FileKind kind, const std::string& answer, std::string fileName = {}) {
        win::FileDialogRequest request;
        request.kind = kind;
        request.fileName = std::move(fileName);
        presenter.queueFile(answer);
        win::ChooseFile(request);
        return presenter.fileDialogs().back().initialDirectory;
    }

    win_testing::ScriptedPresenter presenter;
};

TEST_F(FileFoldersTest, KeepTheFolderOfTheChosenPathPerKind) {
    struct Case {
        FileKind kind;
        const char* path;
        const char* folder;
    } cases[] = {
        {FileKind::Captures, "/home/u/caps/a.tnw", "/home/u/caps"},
        {FileKind::Filters, "C:\\filters\\web.flt", "C:\\filters"},
        {FileKind::Packets, "/p.pkt", "/"},
        {FileKind::Exports, "report.txt", ""},  // no folder in it: nothing kept
        {FileKind::Other, "/home/u/any.txt", ""},
    };
    for (const Case& c : cases) {
        win::RememberFileFolder(c.kind, c.path);
        EXPECT_EQ(win::LastFileFolder(c.kind), c.folder) << c.path;
    }
    EXPECT_EQ(win::LastFileFolder(FileKind::Captures), "/home/u/caps");
}

TEST_F(FileFoldersTest, EachKindStartsWhereItsLastChoiceWas) {
    EXPECT_EQ(StartedIn(FileKind::Captures, "/data/caps/one.tnw"), "");
    EXPECT_EQ(StartedIn(FileKind::Captures, ""), "/data/caps");
    EXPECT_EQ(StartedIn(FileKind::Filters, "/data/filters/f.flt"), "");
    EXPECT_EQ(StartedIn(FileKind::Captures, "/other/two.tnw"), "/data/caps");
    EXPECT_EQ(StartedIn(FileKind::Captures, ""), "/other");
    EXPECT_EQ(StartedIn(FileKind::Filters, ""), "/data/filters");
    EXPECT_EQ(StartedIn(FileKind::Other, "/tmp/x.txt"), "");
    EXPECT_EQ(StartedIn(FileKind::Other, ""), "");
}

TEST_F(FileFoldersTest, ARequestThatNamesItsFolderKeepsIt) {
    StartedIn(FileKind::Exports, "/data/out/a.txt");
    EXPECT_EQ(StartedIn(FileKind::Exports, "", "/elsewhere/b.txt"), "");
    EXPECT_EQ(StartedIn(FileKind::Exports, "", "b.txt"), "/data/out");
    win::FileDialogRequest request;
    request.kind = FileKind::Exports;
    request.initialDirectory = "/mine";
    win::ChooseFile(request);
    EXPECT_EQ(presenter.fileDialogs().back().initialDirectory, "/mine");
}

}  // namespace
