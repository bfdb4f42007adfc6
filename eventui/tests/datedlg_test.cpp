#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "eventdlg_modal.h"
#include "eventrules/datedlg/day_logs.h"
#include "eventui/date_dialog.h"
#include "eventui/datedlg/date_sel_dlg.h"
#include "ui/dialog_item.h"
#include "ui_testing/fit_check.h"
#include "win/ui.h"
#include "win_testing/manual_clock.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tw::datedlg::CDateSelDlg;
using tw::datedlg::DayLogEntry;

// 2 January 2004, noon (the tests run in UTC).
constexpr time_t kSecondOfJanuary2004 = 1073044800;

// An installation folder whose log folder holds the named files (and folders, ending in '/').
class LogFolder {
  public:
    explicit LogFolder(const std::vector<std::string>& names) {
        fs::create_directories(log());
        for (const std::string& name : names) {
            if (name.back() == '/')
                fs::create_directories(log() / name);
            else
                std::ofstream(log() / name) << "day";
        }
    }
    std::string installDir() const { return install_.path().string(); }
    fs::path log() const { return install_.path() / "log"; }
    bool has(const std::string& name) const { return fs::exists(log() / name); }

  private:
    win_testing::TempDir install_;
};

std::vector<std::string> Texts(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

void SelectText(QListWidget& list, const char* text) {
    const auto found = list.findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    list.setCurrentItem(found.front());
}

TEST(DayLogNames, OnlyRealDayLogsGetAListText) {
    const struct {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"20031231.trf", "12/31/2003"},
        {"20040102.TRF", "01/02/2004"},
        {"22001231.trf", "12/31/2200"},
        {"19700101.trf", "01/01/1970"},
        {"19691231.trf", std::nullopt},
        {"22010101.trf", std::nullopt},
        {"20030105.Trf", std::nullopt},
        {"20030105_old.trf", "01/05/2003"},
        {"20030105_old.TRF", "01/05/2003"},
        {"20030105_old.txt", std::nullopt},
        {"20030230.trf", std::nullopt},
        {"20031301.trf", std::nullopt},
        {"20030100.trf", std::nullopt},
        {"2003010.trf", std::nullopt},
        {"2003 105.trf", std::nullopt},
        {"20030105.trf.bak", std::nullopt},
        {"20030105.trf ", std::nullopt},
        {"20030105", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tw::datedlg::DayLogListText(c.name), c.text) << c.name;
}

TEST(DayLogNames, ListTextsTurnBackIntoNames) {
    EXPECT_EQ(tw::datedlg::DayLogNameFromText("01/05/2003"), "20030105.trf");
    EXPECT_EQ(tw::datedlg::DayLogNameFromText("12/31/2200"), "22001231.trf");
    for (const char* text : {"", "1/5/2003", "01/05/03", "01-05-2003", "01/05/2003 ", "ab/cd/efgh"})
        EXPECT_EQ(tw::datedlg::DayLogNameFromText(text), "") << text;
    EXPECT_EQ(tw::datedlg::DayLogName({2003, 7, 15, 0, 0, 0}), "20030715.trf");
    EXPECT_EQ(tw::datedlg::SelectedDayLogName({"01/02/2004", "20040102.TRF"}), "20040102.TRF");
    EXPECT_EQ(tw::datedlg::SelectedDayLogName({"01/05/2003", "20030105_old.trf"}), "20030105.trf");
    EXPECT_EQ(tw::datedlg::SelectedDayLogName({"01/05/2003", "notes.txt"}), "");

    const win_testing::ManualClock clock{
        std::chrono::system_clock::from_time_t(kSecondOfJanuary2004)};
    EXPECT_EQ(tw::datedlg::TodayDayLogName(), "20040102.trf");
    EXPECT_TRUE(tw::datedlg::IsTodaysLog({"01/02/2004", "20040102.TRF"}));
    EXPECT_FALSE(tw::datedlg::IsTodaysLog({"01/02/2003", "20030102.trf"}));
}

TEST(DayLogList, ShowsDayLogsInTextOrder) {
    const LogFolder folder({"20031231.trf", "20040102.trf", "19691231.trf", "20030105_old.trf",
                            "20030106.tRf", "20030101.trf/", "notes.txt", "20030715.TRF"});
    const std::vector<DayLogEntry> expected{
        {"01/02/2004", "20040102.trf"},
        {"01/05/2003", "20030105_old.trf"},
        {"07/15/2003", "20030715.TRF"},
        {"12/31/2003", "20031231.trf"},
    };
    EXPECT_EQ(tw::datedlg::ListDayLogs(folder.log()), expected);
    EXPECT_TRUE(tw::datedlg::ListDayLogs(folder.log() / "missing").empty());
    EXPECT_EQ(tw::datedlg::DayLogFolder("C:\\Tarnwick"), fs::path("C:/Tarnwick/log"));
}

TEST(DateSelDlg, SelectReturnsTheListedFile) {
    win_testing::ScriptedPresenter presenter;
    const LogFolder folder({"20031231.trf", "20040102.TRF", "20030105_old.trf"});
    char name[tw::datedlg::kDayLogNameSize + 3];
    std::memset(name, 'x', sizeof name);

    WhenModal<CDateSelDlg>([](CDateSelDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Date"));
        EXPECT_EQ(ui_testing::CutTexts(dialog), QStringList());
        EXPECT_EQ(Texts(*dialog.list()),
                  (std::vector<std::string>{"01/02/2004", "01/05/2003", "12/31/2003"}));
        SelectText(*dialog.list(), "01/02/2004");
        QTest::keyClick(dialog.list(), Qt::Key_Return);
    });
    EXPECT_EQ(DateSelDlg(folder.installDir().c_str(), name), 1);
    EXPECT_STREQ(name, "20040102.TRF");

    WhenModal<CDateSelDlg>([](CDateSelDlg& dialog) {
        SelectText(*dialog.list(), "01/05/2003");
        QTest::keyClick(dialog.list(), Qt::Key_Return);
    });
    EXPECT_EQ(DateSelDlg(folder.installDir().c_str(), name), 1);
    EXPECT_STREQ(name, "20030105.trf");

    WhenModal<CDateSelDlg>([](CDateSelDlg& dialog) {
        const auto found = dialog.list()->findItems(QStringLiteral("12/31/2003"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QListWidget& list = *dialog.list();
        const QPoint where = list.visualItemRect(found.front()).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
    });
    EXPECT_EQ(DateSelDlg(folder.installDir().c_str(), name), 1);
    EXPECT_STREQ(name, "20031231.trf");
    EXPECT_TRUE(presenter.shown().empty());
}

TEST(DateSelDlg, NoSelectionOrEscapeGiveAnEmptyName) {
    win_testing::ScriptedPresenter presenter;
    const LogFolder folder({"20031231.trf"});
    char name[tw::datedlg::kDayLogNameSize] = "junk";

    WhenModal<CDateSelDlg>([](CDateSelDlg& dialog) {
        dialog.list()->clearSelection();
        QTest::mouseClick(ui::DlgItem<QPushButton>(dialog, CDateSelDlg::kSelectButton),
                          Qt::LeftButton);
    });
    EXPECT_EQ(DateSelDlg(folder.installDir().c_str(), name), 1);
    EXPECT_STREQ(name, "");

    std::strcpy(name, "junk");
    WhenModal<CDateSelDlg>([](CDateSelDlg& dialog) {
        SelectText(*dialog.list(), "12/31/2003");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(DateSelDlg(folder.installDir().c_str(), name), 0);
    EXPECT_STREQ(name, "");

    std::strcpy(name, "junk");
    EXPECT_EQ(DateSelDlg(nullptr, name), 0);
    EXPECT_STREQ(name, "");
}

TEST(DateSelDlg, TodaysLogIsNeverDeleted) {
    win_testing::ScriptedPresenter presenter;
    const win_testing::ManualClock clock{
        std::chrono::system_clock::from_time_t(kSecondOfJanuary2004)};
    const LogFolder folder({"20040102.trf", "20031231.trf"});
    CDateSelDlg dialog(folder.installDir());
    SelectText(*dialog.list(), "01/02/2004");
    QTest::mouseClick(ui::DlgItem<QPushButton>(dialog, CDateSelDlg::kDeleteButton), Qt::LeftButton);

    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot delete current log.");
    EXPECT_EQ(shown[0].caption, "Information");
    EXPECT_EQ(shown[0].type, win::MB_OK | win::MB_ICONINFORMATION);
    EXPECT_TRUE(folder.has("20040102.trf"));
    EXPECT_EQ(dialog.list()->count(), 2);
}

TEST(DateSelDlg, DeleteAsksAndRemovesExactlyTheListedFile) {
    win_testing::ScriptedPresenter presenter;
    const win_testing::ManualClock clock{
        std::chrono::system_clock::from_time_t(kSecondOfJanuary2004)};
    const LogFolder folder({"20031231.TRF", "20031231.trf", "20030601.trf"});
    CDateSelDlg dialog(folder.installDir());
    ASSERT_EQ(dialog.list()->count(), 3);
    dialog.list()->setCurrentRow(1);  // 12/31/2003 of "20031231.TRF", which sorts first
    ASSERT_EQ(dialog.list()->currentItem()->text(), QStringLiteral("12/31/2003"));

    presenter.queueAnswer(win::IDNO);
    dialog.OnDelete();
    EXPECT_EQ(dialog.list()->count(), 3);
    EXPECT_TRUE(folder.has("20031231.TRF"));

    presenter.queueAnswer(win::IDYES);
    dialog.OnDelete();
    EXPECT_EQ(Texts(*dialog.list()), (std::vector<std::string>{"06/01/2003", "12/31/2003"}));
    EXPECT_FALSE(folder.has("20031231.TRF"));
    EXPECT_TRUE(folder.has("20031231.trf"));
    EXPECT_TRUE(folder.has("20030601.trf"));

    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Are you sure you want to delete the selected log?");
    EXPECT_EQ(shown[0].caption, "Information");
    EXPECT_EQ(shown[0].type, win::MB_YESNO | win::MB_ICONINFORMATION);

    // Nothing selected: nothing asked.
    dialog.list()->clearSelection();
    dialog.OnDelete();
    EXPECT_EQ(presenter.shown().size(), 2u);
}

// A kept copy of a day log is listed under its date; deleting it leaves the day log itself.
TEST(DateSelDlg, DeletingACopyKeepsTheDayLogOfItsDate) {
    win_testing::ScriptedPresenter presenter;
    const win_testing::ManualClock clock{
        std::chrono::system_clock::from_time_t(kSecondOfJanuary2004)};
    const LogFolder folder({"20030105.trf", "20030105_old.trf"});
    CDateSelDlg dialog(folder.installDir());
    ASSERT_EQ(Texts(*dialog.list()), (std::vector<std::string>{"01/05/2003", "01/05/2003"}));
    dialog.list()->setCurrentRow(1);  // "20030105_old.trf" sorts after "20030105.trf"
    presenter.queueAnswer(win::IDYES);
    dialog.OnDelete();
    EXPECT_FALSE(folder.has("20030105_old.trf"));
    EXPECT_TRUE(folder.has("20030105.trf"));
    EXPECT_EQ(dialog.list()->count(), 1);
}

TEST(DateSelDlg, AFailedDeleteShowsTheSystemsError) {
    win_testing::ScriptedPresenter presenter;
    const win_testing::ManualClock clock{
        std::chrono::system_clock::from_time_t(kSecondOfJanuary2004)};
    const LogFolder folder({"20030601.trf"});
    CDateSelDlg dialog(folder.installDir());
    dialog.list()->setCurrentRow(0);
    fs::remove(folder.log() / "20030601.trf");  // gone behind the dialog's back

    presenter.queueAnswer(win::IDYES);
    dialog.OnDelete();
    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, std::make_error_code(std::errc::no_such_file_or_directory).message());
    EXPECT_EQ(shown[1].caption, "Error");
    EXPECT_EQ(dialog.list()->count(), 0);
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted);
}

}  // namespace
