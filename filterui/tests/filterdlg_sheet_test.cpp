#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "controls_app.h"
#include "filterrules_testing/filterdlg_fixture.h"
#include "filterui/controls/packet_edit.h"
#include "filterui/filter_dialog.h"
#include "filterui/filterdlg/address_pages.h"
#include "filterui/filterdlg/filter_ctl.h"
#include "filterui/filterdlg/frame_filter.h"
#include "filterui/filterdlg/icons.h"
#include "filterui/filterdlg/length_filter.h"
#include "filterui/filterdlg/pattern_filter.h"
#include "filterui/filterdlg/protocol_filter.h"
#include "ui/dialog_item.h"
#include "ui_testing/sheet_fit.h"
#include "win_testing/build_folder.h"

namespace {

using namespace tw::filterdlg;
using tw::alias::Aliases;

// A record whose every byte differs from its neighbours, reserved bytes included.
FilterSettings PatternedRecord() {
    FilterSettings record;
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return record;
}

FilterSettings ResetRecord() {
    FilterSettings record;
    ResetFilter(&record);
    return record;
}

bool SameBytes(const FilterSettings& a, const FilterSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void Leave(QWidget* widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

void Type(QComboBox* combo, const QString& text) {
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), text);
}

void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

class FilterSheet : public FilterDialogTest {
  protected:
    void SetUp() override {
        FilterDialogTest::SetUp();
        EnsureControlsApp();
    }

    void Open(const FilterSettings& record) {
        sheet_ = std::make_unique<CFilterCtl>(QStringLiteral("Filter Settings"), nullptr);
        sheet_->Load(record);
        sheet_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_.get()));
    }

    template <typename Page>
    Page* Show(int tab) {
        EXPECT_TRUE(sheet_->SetActivePage(tab));
        return static_cast<Page*>(sheet_->GetPage(tab));
    }

    std::unique_ptr<CFilterCtl> sheet_;
};

// Runs FilterDlg and drives its sheet once it is up; a sheet the drive leaves open is cancelled.
int RunFilterDlg(const char* caption, FilterSettings& record,
                 const std::function<void(CFilterCtl&)>& drive) {
    QTimer::singleShot(0, [&drive] {
        auto* sheet = dynamic_cast<CFilterCtl*>(QApplication::activeModalWidget());
        if (!sheet) {
            ADD_FAILURE() << "no filter sheet up";
            return;
        }
        drive(*sheet);
        if (sheet->isVisible())
            sheet->PressCancel();
    });
    return FilterDlg(caption, &record);
}

TEST_F(FilterSheet, CancelAfterEditsLeavesTheCallersRecordAsItWas) {
    FilterSettings record = PatternedRecord();
    const FilterSettings before = record;
    const int result = RunFilterDlg("Filter Settings", record, [](CFilterCtl& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Filter Settings"));
        sheet.SetActivePage(CFilterCtl::kIp);
        Type(sheet.IpPage()->SideCombo(0, 0), "10.1.2.3");
        Leave(sheet.IpPage()->SideCombo(0, 0));
        sheet.IpPage()->StepDirection(0);
        sheet.SetActivePage(CFilterCtl::kLength);
        sheet.LengthPage()->ToggleRange(1);
        sheet.SetActivePage(CFilterCtl::kProtocol);
        sheet.ProtocolPage()->Box(1153)->click();
        sheet.SetActivePage(CFilterCtl::kPattern);
        QTest::keyClicks(sheet.PatternPage()->Editor(), "0800");
        sheet.PressCancel();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameBytes(record, before));
}

TEST_F(FilterSheet, OkWithoutVisitingAPageGivesBackTheSameBytes) {
    FilterSettings record = PatternedRecord();
    const FilterSettings before = record;
    const int result = RunFilterDlg("Filter Event", record, [](CFilterCtl& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Filter Event"));
        EXPECT_EQ(sheet.GetActiveIndex(), CFilterCtl::kStation);
        for (int tab = 1; tab < CFilterCtl::kTabCount; ++tab)
            EXPECT_FALSE(sheet.GetPage(tab)->IsCreated()) << tab;
        EXPECT_TRUE(sheet.PressOk());
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(SameBytes(record, before));
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(FilterSheet, ReservedBytesSurviveOkAfterEveryPageChangedSomething) {
    FilterSettings record = ResetRecord();
    std::memset(record.protocols.select, 0x5A, 4);
    std::memset(record.reserved68, 0x11, sizeof record.reserved68);
    std::memset(record.reserved216, 0x22, sizeof record.reserved216);
    std::memset(record.reserved2110, 0x33, sizeof record.reserved2110);
    std::memset(record.reserved3492, 0x44, sizeof record.reserved3492);
    std::memset(record.reserved3612, 0x55, sizeof record.reserved3612);
    std::memset(record.reserved3788, 0x66, sizeof record.reserved3788);
    record.protocols.select[PROTOCOL_SELECT_HIDDEN] = 9;
    Open(record);

    Show<CStationFilter>(CFilterCtl::kStation)->ReverseBox()->click();
    Show<CLengthFilter>(CFilterCtl::kLength)->ToggleRange(0);
    Show<CFrameFilter>(CFilterCtl::kFrame)->Radio(FILTER_FRAME_ETHERNET_II)->click();
    Show<CProtocolFilter>(CFilterCtl::kProtocol)->Box(1153)->click();
    Show<CIpFilter>(CFilterCtl::kIp)->ReverseBox()->click();
    auto* ip6 = Show<CIp6Filter>(CFilterCtl::kIp6);
    Type(ip6->SideCombo(1, 0), "fe80::1");
    ip6->DirectionButton(1)->click();
    Show<CPortFilter>(CFilterCtl::kPort)->ReverseBox()->click();
    auto* pattern = Show<CPatternFilter>(CFilterCtl::kPattern);
    QTest::keyClicks(pattern->Editor(), "AB");
    pattern->ClickOnOff();
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->result(), win::IDOK);

    const FilterSettings& out = sheet_->Working();
    EXPECT_EQ(out.macReverse, 1u);
    EXPECT_EQ(out.sizeRanges[0].enabled, 1u);
    EXPECT_EQ(out.sizeRanges[0].minSize, 1u);
    EXPECT_EQ(out.sizeRanges[0].maxSize, 1514u);
    EXPECT_EQ(out.frameType, FILTER_FRAME_ETHERNET_II);
    EXPECT_EQ(out.protocols.select[PROTOCOL_SELECT_TCP], 0);
    EXPECT_EQ(out.ipReverse, 1u);
    EXPECT_EQ(out.ip6Entries[1].aSet, 1u);
    EXPECT_EQ(out.ip6Entries[1].addrA.bytes[0], 0xFE);
    EXPECT_EQ(out.ip6Entries[1].addrA.bytes[15], 0x01);
    EXPECT_EQ(out.ip6Entries[1].direction, 1u);
    EXPECT_EQ(out.portReverse, 1u);
    EXPECT_EQ(out.patternEnabled, 1u);
    EXPECT_EQ(out.patternData[0], 0xAB);

    EXPECT_EQ(std::memcmp(out.protocols.select, record.protocols.select, 4), 0);
    EXPECT_EQ(out.protocols.select[PROTOCOL_SELECT_HIDDEN], 9);
    EXPECT_EQ(std::memcmp(out.reserved68, record.reserved68, sizeof out.reserved68), 0);
    EXPECT_EQ(std::memcmp(out.reserved216, record.reserved216, sizeof out.reserved216), 0);
    EXPECT_EQ(std::memcmp(out.reserved2110, record.reserved2110, sizeof out.reserved2110), 0);
    EXPECT_EQ(std::memcmp(out.reserved3492, record.reserved3492, sizeof out.reserved3492), 0);
    EXPECT_EQ(std::memcmp(out.reserved3612, record.reserved3612, sizeof out.reserved3612), 0);
    EXPECT_EQ(std::memcmp(out.reserved3788, record.reserved3788, sizeof out.reserved3788), 0);
}

TEST_F(FilterSheet, LeavingAComboWithBadTextWarnsAndPutsAllPacketsBack) {
    Aliases().ips.add({"10.0.0.1", "gateway"});
    Open(ResetRecord());
    auto* page = Show<CIpFilter>(CFilterCtl::kIp);
    QComboBox* combo = page->SideCombo(2, 1);  // side B of the third configuration
    EXPECT_EQ(combo->objectName(), QStringLiteral("1023"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("All Packets"));
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("gateway"));

    Type(combo, "192.168.1.300");
    Leave(combo);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
    EXPECT_EQ(combo->currentText(), QStringLiteral("All Packets"));
    EXPECT_TRUE(page->IsModified());

    presenter_.clear();
    Type(combo, "");
    Leave(combo);
    Type(combo, "GATEWAY");  // not the alias: its case differs
    Leave(combo);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
    EXPECT_EQ(combo->currentText(), QStringLiteral("All Packets"));

    presenter_.clear();
    Type(combo, "gateway");
    Leave(combo);
    EXPECT_TRUE(shownTexts().empty());
    page->grab().save(QString::fromStdString(win_testing::BuildPath("filterdlg_ip_page.png")));
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().ipEntries[2].bSet, 1u);
    EXPECT_EQ(sheet_->Working().ipEntries[2].addrB.bytes[0], 10);
}

TEST_F(FilterSheet, RealFocusMovesRunTheLeavingCheck) {
    Open(ResetRecord());
    auto* page = Show<CPortFilter>(CFilterCtl::kPort);
    sheet_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
    QComboBox* first = page->SideCombo(0, 0);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());
    Type(first, "65536");
    page->SideCombo(0, 1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
    EXPECT_EQ(first->currentText(), QStringLiteral("All Packets"));

    // Pressing OK while a combo keeps the focus checks it as if it had been left.
    presenter_.clear();
    Type(page->SideCombo(0, 1), "8080");
    page->StepDirection(0);
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ(sheet_->Working().portEntries[0].aSet, 0u);
    EXPECT_EQ(sheet_->Working().portEntries[0].bSet, 1u);
    EXPECT_EQ(sheet_->Working().portEntries[0].addrB.port, 8080);
}

// Enter in a field whose text the check refuses stops the OK: the sheet stays with the text
// as typed and the field focused, on the address and the size and protocol pages alike.
TEST_F(FilterSheet, EnterOnARefusedFieldKeepsTheSheetOpenWithTheText) {
    const QString tooLong(300, QChar('7'));
    struct Case {
        int tab;
        std::function<QLineEdit*(CFilterCtl&)> field;
        QString text;
        QString kept;
    };
    const Case cases[] = {
        {CFilterCtl::kIp, [](CFilterCtl& s) { return s.IpPage()->SideCombo(1, 1)->lineEdit(); },
         "192.168.1.300", "192.168.1.300"},
        {CFilterCtl::kIp, [](CFilterCtl& s) { return s.IpPage()->SideCombo(0, 0)->lineEdit(); },
         tooLong, tooLong.left(24)},
        {CFilterCtl::kProtocol, [](CFilterCtl& s) { return s.ProtocolPage()->TypeEdit(); }, "08G0",
         "08G0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        presenter_.clear();
        const FilterSettings record = ResetRecord();
        Open(record);
        sheet_->SetActivePage(c.tab);
        if (c.tab == CFilterCtl::kProtocol)
            sheet_->ProtocolPage()->Box(kUserDefBox)->click();
        sheet_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
        QLineEdit* field = c.field(*sheet_);
        field->setFocus(Qt::TabFocusReason);
        Type(field, c.text);
        QTest::keyClick(field, Qt::Key_Return);

        EXPECT_TRUE(sheet_->isVisible());
        EXPECT_EQ(sheet_->result(), QDialog::Rejected);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
        EXPECT_EQ(sheet_->GetActiveIndex(), c.tab);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(SameBytes(sheet_->Working(), record));
    }
    // The same key with a good text ends the sheet with it.
    presenter_.clear();
    Type(sheet_->ProtocolPage()->NameCombo(), "Mine");
    QLineEdit* field = sheet_->ProtocolPage()->TypeEdit();
    field->setFocus(Qt::TabFocusReason);
    Type(field, "0800");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_FALSE(sheet_->isVisible());
    EXPECT_EQ(sheet_->result(), QDialog::Accepted);
    EXPECT_EQ(sheet_->Working().protocols.userProtocolType, 0x0800);
}

// Text placed in a combo that never had the focus is checked again on OK.
TEST_F(FilterSheet, OkChecksTextThatNeverLostTheFocus) {
    struct Case {
        int tab;
        const char* text;
    };
    for (const Case& c : {Case{CFilterCtl::kIp, "192.168.1.300"}, Case{CFilterCtl::kPort, "65536"},
                          Case{CFilterCtl::kStation, "00A0C9"}}) {
        presenter_.clear();
        const FilterSettings record = ResetRecord();
        Open(record);
        auto* page = Show<CAddressFilterPage>(c.tab);
        page->SideCombo(1, 0)->setEditText(QString::fromLatin1(c.text));
        page->ReverseBox()->click();
        sheet_->SetActivePage(CFilterCtl::kFrame);

        EXPECT_FALSE(sheet_->PressOk()) << c.text;
        EXPECT_EQ(sheet_->GetActiveIndex(), c.tab);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
        EXPECT_EQ(page->SideCombo(1, 0)->currentText(), QStringLiteral("All Packets"));
        EXPECT_TRUE(SameBytes(sheet_->Working(), record));

        ASSERT_TRUE(sheet_->PressOk());
        EXPECT_EQ(sheet_->Working().ipEntries[1].aSet, 0u);
        EXPECT_EQ(sheet_->Working().portEntries[1].aSet, 0u);
        EXPECT_EQ(sheet_->Working().macEntries[1].aSet, 0u);
    }
}

TEST_F(FilterSheet, MacDigitsInEitherCaseAreStoredAsBytes) {
    Open(ResetRecord());
    auto* page = Show<CStationFilter>(CFilterCtl::kStation);
    Type(page->SideCombo(0, 0), "00a0c9123456");
    Leave(page->SideCombo(0, 0));
    EXPECT_TRUE(shownTexts().empty());
    QTest::mouseClick(page->DirectionButton(0), Qt::LeftButton);
    ASSERT_TRUE(sheet_->PressOk());
    const MacAddressPairEntry& entry = sheet_->Working().macEntries[0];
    const uint8_t expected[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
    EXPECT_EQ(entry.aSet, 1u);
    EXPECT_EQ(std::memcmp(entry.addrA.bytes, expected, 6), 0);
    EXPECT_EQ(entry.bSet, 0u);
    EXPECT_EQ(entry.direction, 1u);
}

TEST_F(FilterSheet, DirectionButtonShowsEachStateAndFourClicksReturnToOff) {
    FilterSettings record = ResetRecord();
    record.ipEntries[1] = {1, {{10, 0, 0, 9}}, 0, {}, 3};
    Open(record);
    auto* page = Show<CIpFilter>(CFilterCtl::kIp);
    EXPECT_EQ(page->SideCombo(1, 0)->currentText(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(ShownIcon(*page->DirectionButton(1)), kIconBToA);
    QPushButton* button = page->DirectionButton(0);
    EXPECT_EQ(button->objectName(), QStringLiteral("1164"));
    std::vector<int> icons;
    for (int click = 0; click < 4; ++click) {
        QTest::mouseClick(button, Qt::LeftButton);
        icons.push_back(ShownIcon(*button));
    }
    EXPECT_EQ(icons, (std::vector<int>{kIconBothWays, kIconAToB, kIconBToA, kIconOff}));
    for (int number : {kIconBothWays, kIconBToA, kIconOn, kIconAToB, kIconOff}) {
        EXPECT_FALSE(FilterIcon(number).isNull()) << number;
        FilterIcon(number).pixmap(32).save(
            QString::fromStdString(win_testing::BuildPath("filterdlg_icon_%1.png")).arg(number));
    }
    EXPECT_EQ(page->Direction(0), 0);
    EXPECT_TRUE(page->IsModified());
}

TEST_F(FilterSheet, Ip6ComboTakesAWholeThirtyNineCharacterAddress) {
    Open(ResetRecord());
    auto* page = Show<CIp6Filter>(CFilterCtl::kIp6);
    const QString full = QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:7334");
    ASSERT_EQ(full.size(), 39);
    Type(page->SideCombo(2, 1), full);
    EXPECT_EQ(page->SideCombo(2, 1)->currentText(), full);
    Leave(page->SideCombo(2, 1));
    EXPECT_TRUE(shownTexts().empty());
    ASSERT_TRUE(sheet_->PressOk());
    const uint8_t expected[16] = {0x20, 0x01, 0x0D, 0xB8, 0x85, 0xA3, 0,    0,
                                  0,    0,    0x8A, 0x2E, 0x03, 0x70, 0x73, 0x34};
    EXPECT_EQ(sheet_->Working().ip6Entries[2].bSet, 1u);
    EXPECT_EQ(std::memcmp(sheet_->Working().ip6Entries[2].addrB.bytes, expected, 16), 0);
}

TEST_F(FilterSheet, UserProtocolWithATypeIsTakenAndALoneDsapIsRefused) {
    FilterSettings record = ResetRecord();
    const FilterSettings before = record;
    const int result = RunFilterDlg("Filter Settings", record, [this](CFilterCtl& sheet) {
        sheet.SetActivePage(CFilterCtl::kProtocol);
        CProtocolFilter* page = sheet.ProtocolPage();
        EXPECT_FALSE(page->TypeEdit()->isEnabled());
        page->Box(kUserDefBox)->click();
        EXPECT_TRUE(page->TypeEdit()->isEnabled());
        Type(page->DsapEdit(), "AA");
        sheet.SetActivePage(CFilterCtl::kFrame);

        EXPECT_FALSE(sheet.PressOk());
        EXPECT_EQ(sheet.GetActiveIndex(), CFilterCtl::kProtocol);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
        sheet.PressCancel();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameBytes(record, before));

    presenter_.clear();
    const int accepted = RunFilterDlg("Filter Settings", record, [](CFilterCtl& sheet) {
        sheet.SetActivePage(CFilterCtl::kProtocol);
        CProtocolFilter* page = sheet.ProtocolPage();
        page->Box(kUserDefBox)->click();
        Type(page->NameCombo(), "Mine");
        Type(page->TypeEdit(), "0800");
        EXPECT_TRUE(sheet.PressOk());
    });
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ(record.protocols.select[PROTOCOL_SELECT_USER_DEFINED], 1);
    EXPECT_EQ(record.protocols.userProtocolType, 0x0800);
    EXPECT_EQ(record.protocols.userDsap, 0);
    EXPECT_EQ(record.protocols.userSsap, 0);
    EXPECT_STREQ(record.protocols.userProtocolName, "Mine");
}

TEST_F(FilterSheet, ProtocolAliasChoiceIsStoredAndUncheckingKeepsTheUserBytes) {
    Aliases().protocols.add({"NetBEUI", "", "F0", "F0"});
    Open(ResetRecord());
    auto* page = Show<CProtocolFilter>(CFilterCtl::kProtocol);
    page->Box(kUserDefBox)->click();
    ASSERT_EQ(page->NameCombo()->count(), 1);
    page->ChooseAlias(page->NameCombo()->itemText(0));
    EXPECT_EQ(page->DsapEdit()->text(), QStringLiteral("F0"));
    sheet_->grab().save(
        QString::fromStdString(win_testing::BuildPath("filterdlg_protocol_page.png")));
    ASSERT_TRUE(sheet_->PressOk());
    FilterSettings stored = sheet_->Working();
    EXPECT_EQ(stored.protocols.userDsap, 0xF0);
    EXPECT_EQ(stored.protocols.userSsap, 0xF0);
    EXPECT_STREQ(stored.protocols.userProtocolName, "NetBEUI");

    Open(stored);
    page = Show<CProtocolFilter>(CFilterCtl::kProtocol);
    EXPECT_TRUE(page->Box(kUserDefBox)->isChecked());
    EXPECT_EQ(page->NameCombo()->currentText(), QStringLiteral("NetBEUI"));
    EXPECT_EQ(page->SsapEdit()->text(), QStringLiteral("F0"));
    page->Box(kUserDefBox)->click();
    EXPECT_FALSE(page->DsapEdit()->isEnabled());
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().protocols.select[PROTOCOL_SELECT_USER_DEFINED], 0);
    EXPECT_EQ(std::memcmp(sheet_->Working().protocols.userProtocolName,
                          stored.protocols.userProtocolName, 36),
              0);
}

TEST_F(FilterSheet, BadHexTypeIsEmptiedOnLeavingAndSsapEqualToDsapIsStored) {
    Open(ResetRecord());
    auto* page = Show<CProtocolFilter>(CFilterCtl::kProtocol);
    page->Box(kUserDefBox)->click();
    Type(page->TypeEdit(), "08G0");
    Leave(page->TypeEdit());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
    EXPECT_TRUE(page->TypeEdit()->text().isEmpty());
    Type(page->DsapEdit(), "42");
    Type(page->SsapEdit(), "42");
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().protocols.userDsap, 0x42);
    EXPECT_EQ(sheet_->Working().protocols.userSsap, 0x42);
}

TEST_F(FilterSheet, FrameTypeClickOnTheSameValueChangesNothing) {
    FilterSettings record = ResetRecord();
    record.frameType = 9;
    Open(ResetRecord());
    auto* page = Show<CFrameFilter>(CFilterCtl::kFrame);
    EXPECT_TRUE(page->Radio(FILTER_FRAME_ANY)->isChecked());
    page->Radio(FILTER_FRAME_ANY)->click();
    EXPECT_FALSE(page->IsModified());

    Open(record);
    page = Show<CFrameFilter>(CFilterCtl::kFrame);
    EXPECT_TRUE(page->Radio(FILTER_FRAME_ANY)->isChecked());
    EXPECT_EQ(page->Value(), 9u);
    page->Radio(FILTER_FRAME_IEEE8022_SNAP)->click();
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().frameType, FILTER_FRAME_IEEE8022_SNAP);
}

TEST_F(FilterSheet, SizeSlidersFollowEachOtherAndEditsFallBack) {
    FilterSettings record = ResetRecord();
    record.sizeRanges[1] = {1, 100, 200};
    Open(record);
    auto* page = Show<CLengthFilter>(CFilterCtl::kLength);
    EXPECT_EQ(page->Range(0), (SizeRangeState{0, 1, 1514}));
    EXPECT_EQ(ShownIcon(*ui::DlgItem<QPushButton>(*page, CLengthFilter::kRange2OnOff)), kIconOn);

    ui::DlgItem<QSlider>(*page, CLengthFilter::kRange2MaxSlider)
        ->setValue(50);  // maximum of range 2 below its minimum
    EXPECT_EQ(page->Range(1), (SizeRangeState{1, 50, 50}));
    EXPECT_EQ(ui::DlgItem<QSlider>(*page, CLengthFilter::kRange2MinSlider)->value(), 50);
    EXPECT_EQ(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange2MinEdit)->text(),
              QStringLiteral("50"));
    EXPECT_EQ(page->Bar(1)->minSize(), 50);

    Type(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MinEdit), "0");
    Leave(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MinEdit));
    Type(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MaxEdit), "2000");
    Leave(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MaxEdit));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kInvalidData, kInvalidData}));
    EXPECT_EQ(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MinEdit)->text(),
              QStringLiteral("1"));
    EXPECT_EQ(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MaxEdit)->text(),
              QStringLiteral("1514"));

    ui::DlgItem<CSizeSpin>(*page, CLengthFilter::kRange1MinSpin)->upButton()->click();
    EXPECT_EQ(page->Range(0).minSize, 2);
    // Edit and arrows are one Tab stop; Up and Down in the edit step as the arrows do.
    for (int spin : {CLengthFilter::kRange1MinSpin, CLengthFilter::kRange2MaxSpin}) {
        for (QToolButton* arrow : {ui::DlgItem<CSizeSpin>(*page, spin)->upButton(),
                                   ui::DlgItem<CSizeSpin>(*page, spin)->downButton()})
            EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus) << spin;
    }
    QTest::keyClick(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MinEdit), Qt::Key_Up);
    EXPECT_EQ(page->Range(0).minSize, 3);
    QTest::keyClick(ui::DlgItem<QLineEdit>(*page, CLengthFilter::kRange1MinEdit), Qt::Key_Down);
    EXPECT_EQ(page->Range(0).minSize, 2);
    ui::DlgItem<CSizeSpin>(*page, CLengthFilter::kRange2MaxSpin)
        ->upButton()
        ->click();  // at 1514 already
    EXPECT_EQ(page->Range(1).maxSize, 51);
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().sizeRanges[0].minSize, 2u);
    EXPECT_EQ(sheet_->Working().sizeRanges[1].maxSize, 51u);
    EXPECT_EQ(sheet_->Working().sizeRanges[1].enabled, 1u);
}

TEST_F(FilterSheet, SizeBarOfTheWholeRangeIsDarkBlueAcrossItsWidth) {
    Open(ResetRecord());
    auto* page = Show<CLengthFilter>(CFilterCtl::kLength);
    QApplication::processEvents();
    CFrameSizeBar* bar = page->Bar(0);
    ASSERT_GT(bar->width(), 100);
    const QImage image = bar->grab().toImage();
    ASSERT_TRUE(
        image.save(QString::fromStdString(win_testing::BuildPath("filterdlg_size_bar.png"))));
    page->grab().save(
        QString::fromStdString(win_testing::BuildPath("filterdlg_frame_size_page.png")));
    const QColor darkBlue(0, 0, 160);
    for (int x : {0, 1, image.width() / 4, image.width() * 3 / 4, image.width() - 1})
        EXPECT_EQ(image.pixelColor(x, 1), darkBlue) << x;
    const SizeBarLayout layout =
        LayOutSizeBar(bar->width(), bar->height(), 1, 1514, bar->charWidth(), bar->lineHeight());
    EXPECT_EQ(image.pixelColor(layout.textX + 1, layout.textY + 1), QColor(255, 255, 0));

    page->MoveMaximum(0, 1);  // one size: white with a single blue line
    const QImage single = bar->grab().toImage();
    single.save(QString::fromStdString(win_testing::BuildPath("filterdlg_size_bar_single.png")));
    const int x1 = bar->width() * 1 / 1514;
    EXPECT_EQ(single.pixelColor(x1, 1), QColor(0, 0, 255));
    EXPECT_EQ(single.pixelColor(bar->width() - 1, 1), QColor(255, 255, 255));
}

TEST_F(FilterSheet, PatternTurnsOnOnlyWithWholeBytes) {
    Open(ResetRecord());
    auto* page = Show<CPatternFilter>(CFilterCtl::kPattern);
    QPushButton* onOff = page->Button(CPatternFilter::kOnOffButton);
    QTest::mouseClick(onOff, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidPattern});
    EXPECT_EQ(ShownIcon(*onOff), kIconOff);
    EXPECT_FALSE(page->IsOn());

    presenter_.clear();
    QTest::keyClicks(page->Editor(), "450");
    page->ClickOnOff();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});
    EXPECT_EQ(page->Editor()->model().caretCell(), 2);
    EXPECT_FALSE(page->IsOn());

    presenter_.clear();
    QTest::keyClick(page->Editor(), Qt::Key_Right);  // from the defined digit to its partner
    QTest::keyClicks(page->Editor(), "0");
    page->ClickOnOff();
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(page->IsOn());
    EXPECT_EQ(ShownIcon(*onOff), kIconOn);
    EXPECT_FALSE(page->Button(CPatternFilter::kClearButton)->isEnabled());
    EXPECT_FALSE(page->Button(CPatternFilter::kOpenButton)->isEnabled());
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().patternEnabled, 1u);
    EXPECT_EQ(sheet_->Working().patternData[0], 0x45);
    EXPECT_EQ(sheet_->Working().patternData[1], 0x00);
    EXPECT_EQ(sheet_->Working().patternMask[3], 0xC0);  // word 0 = 0xC0000000, little-endian
}

TEST_F(FilterSheet, TypingIntoAStoredPatternIsStoredAndCheckedAgainOnOk) {
    FilterSettings record = ResetRecord();
    record.patternEnabled = 1;
    record.patternData[0] = 0x12;
    record.patternData[1] = 0x34;
    record.patternMask[3] = 0xC0;
    Open(record);
    auto* page = Show<CPatternFilter>(CFilterCtl::kPattern);
    EXPECT_TRUE(page->IsOn());
    EXPECT_FALSE(page->Button(CPatternFilter::kClearButton)->isEnabled());
    EXPECT_FALSE(page->Button(CPatternFilter::kOpenButton)->isEnabled());
    EXPECT_EQ(page->Editor()->model().cell(3), '4');

    // The change message is still queued when OK is pressed.
    QTest::keyClick(page->Editor(), Qt::Key_Delete);
    EXPECT_FALSE(sheet_->PressOk());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kInvalidData});

    presenter_.clear();
    QTest::keyClick(page->Editor(), Qt::Key_End);
    QTest::keyClick(page->Editor(), Qt::Key_Home);
    QTest::keyClicks(page->Editor(), "9940");
    ASSERT_TRUE(sheet_->PressOk());
    EXPECT_EQ(sheet_->Working().patternData[0], 0x99);
    EXPECT_EQ(sheet_->Working().patternData[1], 0x40);
}

TEST_F(FilterSheet, PatternScrollBarFollowsTheEditor) {
    Open(ResetRecord());
    auto* page = Show<CPatternFilter>(CFilterCtl::kPattern);
    QScrollBar* scroll = page->ScrollBar();
    CPacketEdit* editor = page->Editor();
    // It stands against the editor's right edge, as tall as the editor.
    const QRect editorBox(editor->mapTo(page, QPoint(0, 0)), editor->size());
    const QRect scrollBox(scroll->mapTo(page, QPoint(0, 0)), scroll->size());
    EXPECT_LE(std::abs(scrollBox.left() - editorBox.right() - 1), 2);
    EXPECT_EQ(scrollBox.top(), editorBox.top());
    EXPECT_EQ(scrollBox.height(), editorBox.height());
    EXPECT_EQ(scroll->maximum(), editor->GetScrollMax());
    EXPECT_EQ(scroll->maximum(), 95 - CPatternFilter::kEditorRows);
    QTest::keyClick(editor, Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_EQ(scroll->value(), CPatternFilter::kEditorRows);
    QTest::keyClick(editor, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(scroll->value(), scroll->maximum());

    scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(editor->model().topRow(), scroll->maximum() - 1);
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    scroll->setSliderPosition(10);
    EXPECT_EQ(editor->model().topRow(), 10);
    page->grab().save(QString::fromStdString(win_testing::BuildPath("filterdlg_pattern_page.png")));
}

// Side A, the direction button between the sides, then side B, configuration by configuration.
TEST_F(FilterSheet, TabGoesAcrossEachConfigurationInScreenOrder) {
    Open(ResetRecord());
    QWidget* page = Show<QWidget>(CFilterCtl::kIp);
    QStringList order;
    for (const QWidget* widget : ui_testing::TabChain(*page))
        order << widget->objectName();
    EXPECT_EQ(order, (QStringList{"1013", "1164", "1014", "1016", "1167", "1017", "1022", "1168",
                                  "1023", "1181"}));
}

// Every page of the eight shows its texts whole and the sheet keeps the size it opened with.
TEST_F(FilterSheet, EveryPageFitsFromTheFirstShow) {
    Open(PatternedRecord());
    EXPECT_EQ(ui_testing::SheetFaults(*sheet_,
                                      QString::fromStdString(win_testing::BuildPath("screenshots")),
                                      QStringLiteral("filter_sheet")),
              QStringList());
    // The packet editor's last row is whole, inside the editor and inside the page.
    CPatternFilter* pattern = Show<CPatternFilter>(CFilterCtl::kPattern);
    CPacketEdit* editor = pattern->Editor();
    const int rows = editor->model().visibleRows();
    EXPECT_EQ(rows, CPatternFilter::kEditorRows);
    EXPECT_LE(editor->model().geometry().RowY(rows), editor->contentsRect().bottom() + 1);
    EXPECT_TRUE(pattern->rect().contains(QRect(editor->mapTo(pattern, QPoint()), editor->size())));
    // Eight tabs in rows, every one of them visible.
    for (int tab = 0; tab < sheet_->tabBar()->count(); ++tab)
        EXPECT_TRUE(sheet_->tabBar()->rect().contains(sheet_->tabBar()->tabRect(tab))) << tab;
}

}  // namespace
