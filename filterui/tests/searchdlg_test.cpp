#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <array>
#include <string>

#include "aliasdlg_fixture.h"
#include "filterui/controls/hex_byte_edit.h"
#include "filterui/search_dialog.h"
#include "filterui/searchdlg/search_sheet.h"
#include "ui/code_page.h"
#include "ui_testing/sheet_fit.h"
#include "win/ui.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"

namespace {

using tw::searchdlg::CSerch;

const std::string kInvalid = "Invalid data.";
const std::string kNoSearch = "No search set yet.";

// A pattern buffer with guard bytes after its 32, to show nothing is written past them.
struct Pattern {
    Pattern() { bytes.fill('\x7E'); }
    char* data() { return bytes.data(); }
    std::string first(int n) const { return std::string(bytes.data(), static_cast<size_t>(n)); }
    bool guardsIntact() const {
        for (size_t i = SEARCH_PATTERN_SIZE; i < bytes.size(); ++i) {
            if (bytes[i] != '\x7E')
                return false;
        }
        return true;
    }
    std::array<char, SEARCH_PATTERN_SIZE + 8> bytes;
};

class SearchDialog : public ::testing::Test {
  protected:
    std::vector<std::string> takeShown() { return TakeShown(presenter_); }

    // Runs SerchDlg with `drive` working the sheet.
    int run(Pattern& pattern, std::function<void(CSerch&)> drive) {
        WhenModal([drive](QWidget* modal) {
            auto* sheet = dynamic_cast<CSerch*>(modal);
            ASSERT_NE(sheet, nullptr);
            drive(*sheet);
        });
        return SerchDlg(pattern.data());
    }

    win_testing::ScriptedPresenter presenter_;
};

TEST_F(SearchDialog, BinaryBytesBeforeTheFirstEmptyCellAreThePattern) {
    Pattern pattern;
    const int length = run(pattern, [](CSerch& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Search What ?");
        EXPECT_EQ(sheet.tabBar()->tabText(0), "Binary");
        EXPECT_EQ(sheet.tabBar()->tabText(1), "String");
        QTest::keyClicks(sheet.binaryPage()->edit(), "4500");
        sheet.PressOk();
    });
    EXPECT_EQ(length, 2);
    EXPECT_EQ(pattern.first(3), std::string("\x45\x00\x7E", 3));
    EXPECT_EQ(presenter_.pumpCalls(), 1);
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(SearchDialog, OkWithNothingToLookForWarnsAndCancelSaysNothing) {
    Pattern pattern;
    EXPECT_EQ(run(pattern, [](CSerch& sheet) { sheet.PressOk(); }), 0);
    EXPECT_EQ(takeShown(), (std::vector<std::string>{kNoSearch}));

    const int cancelled = run(pattern, [](CSerch& sheet) {
        QTest::keyClicks(sheet.binaryPage()->edit(), "41");
        sheet.PressCancel();
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(takeShown().empty());
    EXPECT_EQ(pattern.bytes[0], '\x7E');
}

TEST_F(SearchDialog, ALoneDigitKeepsTheBinaryPageAndRefusesOk) {
    Pattern pattern;
    int result = -1;
    CSerch sheet(&result, pattern.data());
    sheet.show();
    QTest::keyClicks(sheet.binaryPage()->edit(), "4");
    sheet.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_FALSE(sheet.PressOk());
    EXPECT_EQ(takeShown(), (std::vector<std::string>{kInvalid, kInvalid}));
    EXPECT_TRUE(sheet.isVisible());
    sheet.PressCancel();
    EXPECT_EQ(result, 0);
}

TEST_F(SearchDialog, TheActivePageDecidesWhichPatternIsReturned) {
    Pattern pattern;
    const int binary = run(pattern, [](CSerch& sheet) {
        QTest::keyClicks(sheet.binaryPage()->edit(), "41");
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTest::keyClicks(sheet.stringPage()->edit(), "abc");
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.PressOk();
    });
    EXPECT_EQ(binary, 1);
    EXPECT_EQ(pattern.first(2), "A\x7E");

    const int text = run(pattern, [](CSerch& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTest::keyClicks(sheet.stringPage()->edit(), "abc");
        sheet.PressOk();
    });
    EXPECT_EQ(text, 3);
    EXPECT_EQ(pattern.first(4), "abc\x7E");
}

TEST_F(SearchDialog, AStringFillsTheBufferExactlyWithoutATerminator) {
    Pattern pattern;
    const std::string typed = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36; the edit takes 32
    const int length = run(pattern, [&](CSerch& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTest::keyClicks(sheet.stringPage()->edit(), QString::fromStdString(typed));
        sheet.PressOk();
    });
    EXPECT_EQ(length, 32);
    EXPECT_EQ(pattern.first(32), typed.substr(0, 32));
    EXPECT_TRUE(pattern.guardsIntact());
}

// The limit counts the bytes of the code page, so double-byte characters cannot overrun the
// caller's 32 bytes.
TEST_F(SearchDialog, DoubleByteCharactersStopAtThirtyTwoBytes) {
    if (ui::AnsiCodePage() != 932)
        GTEST_SKIP() << "needs code page 932";
    Pattern pattern;
    const QString kana(20, QChar(0x3042));
    const int length = run(pattern, [&](CSerch& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.stringPage()->edit()->setText(kana);
        sheet.PressOk();
    });
    EXPECT_EQ(length, 32);
    EXPECT_EQ(ui::FromAnsi(pattern.first(32)), QString(16, QChar(0x3042)));
    EXPECT_TRUE(pattern.guardsIntact());
}

TEST_F(SearchDialog, EveryPageFitsFromTheFirstShow) {
    Pattern pattern;
    run(pattern, [](CSerch& sheet) {
        EXPECT_EQ(ui_testing::SheetFaults(
                      sheet, QString::fromStdString(win_testing::BuildPath("screenshots")),
                      QStringLiteral("search_sheet")),
                  QStringList());
        sheet.PressCancel();
    });
}

}  // namespace
