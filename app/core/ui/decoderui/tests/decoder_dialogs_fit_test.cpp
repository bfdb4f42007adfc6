#include "decoder_fixture.h"

#include <QApplication>

#include "decoderui/decoder_dialogs.h"
#include "ui_testing/fit_check.h"

namespace {

using DecoderDialogs = decoder_testing::DecoderWindowTest;

// The decoder's small dialogs show their texts whole when they first come up.
TEST_F(DecoderDialogs, ShowTheirTextsWhole) {
    decoderui::CLoadPositionDlg position(4294967295u);
    position.show();
    QApplication::processEvents();
    EXPECT_EQ(ui_testing::CutTexts(position), QStringList());
    EXPECT_EQ(ui_testing::TabOrderFaults(position), QStringList());
}

}  // namespace
