#include <gtest/gtest.h>

#include <QTest>

#include "decoderui/decoder_dialogs.h"

namespace {

// The Position box takes decimal digits only, already as they are typed.
TEST(LoadPositionDialog, PositionRefusesLettersAsTheyAreTyped) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"ab0", "0"}, {"1x2F3", "123"}, {"42", "42"}, {"abcdef", ""}};
    for (const auto& c : cases) {
        decoderui::CLoadPositionDlg dialog(500);
        dialog.show();
        QTest::keyClicks(dialog.Position(), c.typed);
        EXPECT_EQ(dialog.Position()->text().toStdString(), c.shown) << c.typed;
    }

    decoderui::CLoadPositionDlg dialog(500);
    QTest::keyClicks(dialog.Position(), "ab12");
    dialog.accept();
    EXPECT_EQ(dialog.Chosen(), 12u);
}

}  // namespace
