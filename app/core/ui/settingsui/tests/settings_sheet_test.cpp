#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <map>

#include "eventui/eventdlg/value_spin.h"
#include "settingsui/env_pages.h"
#include "settingsui/system_settings.h"
#include "sheet_fixture.h"
#include "ui_testing/sheet_fit.h"
#include "win/ui.h"
#include "win_testing/build_folder.h"

namespace {

constexpr const char* kOutOfRange = "Input value is out of the range.";

void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
}

TEST_F(SheetTest, SheetHasThreePagesOkAndCancel) {
    CSetEnv& shown = Open();
    EXPECT_EQ(shown.windowTitle(), "System Settings");
    EXPECT_FALSE(shown.windowIcon().isNull());
    ASSERT_EQ(shown.GetPageCount(), 3);
    EXPECT_EQ(shown.tabBar()->tabText(0), "General");
    EXPECT_EQ(shown.tabBar()->tabText(1), "Summary window");
    EXPECT_EQ(shown.tabBar()->tabText(2), "Application");
    EXPECT_EQ(shown.GetPage(0)->templateId(), 146);
    EXPECT_EQ(shown.GetPage(1)->templateId(), 147);
    EXPECT_EQ(shown.GetPage(2)->templateId(), 152);
    EXPECT_TRUE(shown.okButton()->isVisible());
    EXPECT_TRUE(shown.cancelButton()->isVisible());
    EXPECT_FALSE(shown.finishButton()->isVisible());
}

TEST_F(SheetTest, CancelLeavesTheRecordAndOkReturnsTheEditedOne) {
    const auto before = RecordFields(settings);
    WhenSheetModal([](CSetEnv& sheet) {
        sheet.findChild<QLineEdit*>("1004")->setText("77");
        sheet.PressCancel();
    });
    EXPECT_EQ(RunSystemSettings(nullptr, "System Settings", settings, engine), win::IDCANCEL);
    EXPECT_EQ(RecordFields(settings), before);

    WhenSheetModal([](CSetEnv& sheet) {
        sheet.findChild<QLineEdit*>("1004")->setText("77");
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.findChild<QCheckBox*>("1070")->setChecked(false);
        EXPECT_TRUE(sheet.PressOk());
    });
    EXPECT_EQ(RunSystemSettings(nullptr, "System Settings", settings, engine), win::IDOK);
    EXPECT_EQ(settings.PacketNum, 77u);
    EXPECT_STREQ(settings.SysEnv, "01101011111");
    EXPECT_EQ(settings.RcvBuf, 2000u);
    EXPECT_EQ(settings.HdSliceNum, 10u << 20);
}

// Assistive tools name every edit field by its label.
TEST_F(SheetTest, EveryEditFieldIsNamedByItsLabel) {
    const std::map<int, QString> named[] = {
        {{CEnvGeneral::IDC_PACKET_NUM, "Capturing Packets"},
         {CEnvGeneral::IDC_PRECAP, "Pre-trigger Packets"},
         {CEnvGeneral::IDC_AFTCAP, "Post-trigger Packets"},
         {CEnvGeneral::IDC_RCVBUF, "Capture Buffer Size"},
         {CEnvGeneral::IDC_EVENT_NUM, "Event Log Size"},
         {CEnvGeneral::IDC_HISTORY_NUM, "History Storing Days"},
         {CEnvGeneral::IDC_HD_SIZE, "HD Capture File Size (Mbytes)"}},
        {},
        {{CEnvAplication::IDC_APP_NAME, "Application Name"},
         {CEnvAplication::IDC_FIRST_PORT, "Ports, first"},
         {CEnvAplication::IDC_LAST_PORT, "Ports, last"}},
    };
    for (int page = 0; page < 3; ++page) {
        Open(page);
        for (QLineEdit* edit : sheet->GetActivePage()->findChildren<QLineEdit*>()) {
            if (qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            SCOPED_TRACE(edit->objectName().toStdString());
            const QString name =
                QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name);
            const auto expected = named[page].find(edit->objectName().toInt());
            ASSERT_NE(expected, named[page].end());
            EXPECT_EQ(name, expected->second);
        }
    }
}

TEST_F(SheetTest, GeneralPageShowsAndStoresTheRecord) {
    engine.SelectAdapter(1);
    Open(0);
    auto* adapters = Control<QComboBox>(CEnvGeneral::IDC_ADAPTER);
    ASSERT_EQ(adapters->count(), 2);
    EXPECT_EQ(adapters->itemText(0), "Adapter eth0");
    EXPECT_EQ(adapters->currentIndex(), 1);
    EXPECT_EQ(adapters->font().family(), "Liberation Mono");
    EXPECT_EQ(Control<QLineEdit>(CEnvGeneral::IDC_PACKET_NUM)->text(), "100");
    EXPECT_EQ(Control<QLineEdit>(CEnvGeneral::IDC_RCVBUF)->maxLength(), 5);
    EXPECT_EQ(Control<QLineEdit>(CEnvGeneral::IDC_HD_SIZE)->text(), "10");
    EXPECT_TRUE(Control<QCheckBox>(CEnvGeneral::IDC_HD_CYCLIC)->isChecked());
    SaveScreenshot("system_settings_general.png");

    Type(Control<QLineEdit>(CEnvGeneral::IDC_PACKET_NUM), "0");
    Type(Control<QLineEdit>(CEnvGeneral::IDC_RCVBUF), "50000");
    Type(Control<QLineEdit>(CEnvGeneral::IDC_HD_SIZE), "5000");
    Control<QCheckBox>(CEnvGeneral::IDC_HD_CYCLIC)->setChecked(false);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Shown(), (std::vector<std::string>{kOutOfRange, kOutOfRange}));
    const SystemSettings& edited = sheet->GetSettings();
    EXPECT_STREQ(edited.Adapter, "eth1");
    EXPECT_EQ(edited.PacketNum, 1u);
    EXPECT_EQ(edited.RcvBuf, 30000u);
    EXPECT_EQ(edited.HdSliceNum, 4095u << 20);
    EXPECT_EQ(edited.HdCyclic, 0u);
}

TEST_F(SheetTest, SpinStepsInsideItsRangeAndFocusLossChecksTheHdSize) {
    Open(0);
    auto* packetSpin = Control<tw::eventdlg::CValueSpin>(CEnvGeneral::IDC_PACKET_SPIN);
    auto* packets = Control<QLineEdit>(CEnvGeneral::IDC_PACKET_NUM);
    QTest::mouseClick(packetSpin->upButton(), Qt::LeftButton);
    EXPECT_EQ(packets->text(), "101");
    auto* hd = Control<QLineEdit>(CEnvGeneral::IDC_HD_SIZE);
    Type(hd, "1024");
    Control<tw::eventdlg::CValueSpin>(CEnvGeneral::IDC_HD_SPIN)->Step(+1);
    EXPECT_EQ(hd->text(), "1024");

    Type(hd, "4096");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(Control<QComboBox>(CEnvGeneral::IDC_ADAPTER), &leave);
    EXPECT_EQ(hd->text(), "4095");
    EXPECT_EQ(Shown(), std::vector<std::string>{kOutOfRange});
}

TEST_F(SheetTest, HdGroupIsDisabledWhileHdCaptureIsArmed) {
    engine.HdWriter().SetHdCapture(true);
    Open(0);
    auto* page = static_cast<CEnvGeneral*>(sheet->GetPage(0));
    EXPECT_FALSE(page->hdGroup()->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(CEnvGeneral::IDC_HD_SIZE)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(CEnvGeneral::IDC_HD_CYCLIC)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(CEnvGeneral::IDC_PACKET_NUM)->isEnabled());
    engine.HdWriter().SetHdCapture(false);
}

const int kColumnBoxes[] = {
    CEnvSummary::IDC_SRC_MAC,          CEnvSummary::IDC_DST_MAC,
    CEnvSummary::IDC_PACKET_SIZE,      CEnvSummary::IDC_FRAME_TYPE,
    CEnvSummary::IDC_NETWORK_PROTOCOL, CEnvSummary::IDC_TRANSPORT_PROTOCOL,
    CEnvSummary::IDC_SRC_NETWORK,      CEnvSummary::IDC_DST_NETWORK,
    CEnvSummary::IDC_SRC_SERVICE,      CEnvSummary::IDC_DST_SERVICE,
};
const int kTimeButtons[] = {CEnvSummary::IDC_DELTA_TIME, CEnvSummary::IDC_ELAPSED_TIME,
                            CEnvSummary::IDC_ABSOLUTE_TIME};

TEST_F(SheetTest, SummaryPageShowsTheLayoutAndWritesItBackInOrder) {
    Open(1);
    EXPECT_TRUE(Control<QCheckBox>(CEnvSummary::IDC_TIME)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(CEnvSummary::IDC_ELAPSED_TIME)->isChecked());
    const char* expected = "1101011111";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Control<QCheckBox>(kColumnBoxes[i])->isChecked(), expected[i] == '1') << i;
    SaveScreenshot("system_settings_summary.png");

    Control<QRadioButton>(CEnvSummary::IDC_ABSOLUTE_TIME)->setChecked(true);
    Control<QCheckBox>(kColumnBoxes[0])->setChecked(false);
    Control<QCheckBox>(kColumnBoxes[9])->setChecked(false);
    Control<QCheckBox>(kColumnBoxes[2])->setChecked(true);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_STREQ(sheet->GetSettings().SysEnv, "30111011110");
}

TEST_F(SheetTest, SummaryTimeCharacterChoosesTheBoxes) {
    struct Case {
        char time;
        bool ticked;
        int selected;  // index into kTimeButtons, -1 none
    };
    for (Case c :
         {Case{'0', false, -1}, Case{'1', true, 0}, Case{'3', true, 2}, Case{'7', true, 0}}) {
        settings.SysEnv[0] = c.time;
        Open(1);
        EXPECT_EQ(Control<QCheckBox>(CEnvSummary::IDC_TIME)->isChecked(), c.ticked) << c.time;
        EXPECT_EQ(Control<QGroupBox>(CEnvSummary::IDC_TIME_GROUP)->isEnabled(), c.ticked);
        for (int i = 0; i < 3; ++i) {
            auto* button = Control<QRadioButton>(kTimeButtons[i]);
            EXPECT_EQ(button->isChecked(), i == c.selected) << c.time << i;
            EXPECT_EQ(button->isEnabled(), c.ticked) << c.time << i;
        }
    }
    Control<QCheckBox>(CEnvSummary::IDC_TIME)->setChecked(true);
    EXPECT_TRUE(Control<QRadioButton>(CEnvSummary::IDC_DELTA_TIME)->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(CEnvSummary::IDC_DELTA_TIME)->isChecked());
}

TEST_F(SheetTest, SummaryBoxesAreDisabledWhileDirectDecodingCaptures) {
    static int view;
    engine.SetDirectDecodeView(reinterpret_cast<win::HWND>(&view));
    for (int state : {core::CAPTURE_IDLE, core::CAPTURE_RUNNING}) {
        engine.SetCaptureState(state);
        Open(1);
        const bool enabled = state == core::CAPTURE_IDLE;
        EXPECT_EQ(Control<QCheckBox>(CEnvSummary::IDC_TIME)->isEnabled(), enabled);
        for (int control : kTimeButtons)
            EXPECT_EQ(Control<QRadioButton>(control)->isEnabled(), enabled) << control;
        for (int control : kColumnBoxes)
            EXPECT_EQ(Control<QCheckBox>(control)->isEnabled(), enabled) << control;
    }
    engine.SetCaptureState(core::CAPTURE_IDLE);
    engine.SetDirectDecodeView(nullptr);
}

TEST_F(SheetTest, EveryPageFitsFromTheFirstShow) {
    CSetEnv& shown = Open();
    EXPECT_EQ(ui_testing::SheetFaults(shown,
                                      QString::fromStdString(win_testing::BuildPath("screenshots")),
                                      QStringLiteral("system_settings")),
              QStringList());
}

}  // namespace
