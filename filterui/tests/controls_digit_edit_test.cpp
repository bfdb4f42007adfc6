#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "controls_app.h"
#include "filterui/controls/digit_edit.h"

namespace {

TEST(DigitEdit, RefusesLettersOtherThanHexDigits) {
    EnsureControlsApp();
    CDigitEdit edit;
    EXPECT_EQ(edit.hexFlag(), 0);
    edit.show();
    QTest::keyClicks(&edit, "a7-x 9");
    EXPECT_EQ(edit.text(), "7- 9");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "7- ");

    CDigitEdit hex;
    hex.SetHexFlag(1);
    hex.show();
    QTest::keyClicks(&hex, "aF9gZ.e");
    EXPECT_EQ(hex.text(), "aF9.e");
    EXPECT_FALSE(CDigitEdit::Accepts(QChar(0x3042), 1));  // a kana letter
}

TEST(DigitEdit, PastedTextIsNotFiltered) {
    EnsureControlsApp();
    CDigitEdit edit;
    edit.show();
    edit.setFocus();
    QApplication::clipboard()->setText("abc");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "abc");
}

}  // namespace
