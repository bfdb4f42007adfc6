#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "eventcore_testing/cleared_record.h"
#include "eventdlg_modal.h"
#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/event_dialog.h"
#include "eventui/eventdlg/error_event_dlg.h"
#include "eventui/eventdlg/event_lamp.h"
#include "eventui/eventdlg/event_set_dlg.h"
#include "eventui/eventdlg/time_event_dlg.h"
#include "eventui/eventdlg/traffic_event_dlg.h"
#include "eventui/eventdlg/value_spin.h"
#include "ui/dialog_item.h"
#include "ui/property_sheet.h"
#include "ui_testing/fit_check.h"
#include "win_testing/build_folder.h"
#include "win_testing/manual_clock.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace tw::eventdlg;
using Lamps = std::vector<bool>;

Lamps LampsShown(const CEventSetDlg& dialog) {
    Lamps lit;
    for (int lamp = 0; lamp < CEventSetDlg::kLampCount; ++lamp) {
        const CEventLamp* shown = dialog.LampOf(static_cast<CEventSetDlg::Lamp>(lamp));
        EXPECT_TRUE(shown->color() == CEventLamp::LitColor() ||
                    shown->color() == CEventLamp::DarkColor());
        lit.push_back(shown->IsLit());
    }
    return lit;
}

void Click(const QWidget* dialog, int control) {
    auto* button = ui::DlgItem<QPushButton>(*dialog, control);
    ASSERT_NE(button, nullptr) << control;
    QTest::mouseClick(button, Qt::LeftButton);
}

template <typename Widget>
Widget* Control(const QWidget& dialog, int control) {
    auto* widget = ui::DlgItem<Widget>(dialog, control);
    EXPECT_NE(widget, nullptr) << control;
    return widget;
}

bool WarnedInvalidData(const win_testing::ScriptedPresenter& presenter) {
    const auto shown = presenter.shown();
    return shown.size() == 1 && shown[0].text == "Invalid data." &&
           shown[0].caption == "Information";
}

// A filter file that sets one IPv4 address pair.
std::filesystem::path WriteAddressFilter(const std::filesystem::path& folder) {
    auto filter = std::make_unique<FilterSettings>();
    ResetFilter(filter.get());
    filter->ipEntries[0].aSet = 1;
    filter->ipEntries[0].addrA = {{10, 0, 0, 1}};
    filter->ipEntries[0].direction = FILTER_DIRECTION_BOTH;
    const std::filesystem::path path = folder / "address.fil";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(filter.get()), sizeof *filter);
    return path;
}

TEST(EventSettings, ClearedRecordShowsDarkLampsAndTrafficOkLightsOnlyItsLamp) {
    win_testing::ScriptedPresenter presenter;
    const auto info = ClearedRecord();
    CEventSetDlg dialog(QStringLiteral("Event Configuration"), *info);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Event Configuration"));
    EXPECT_EQ(LampsShown(dialog), Lamps(4, false));
    for (int id :
         {CEventSetDlg::kTrafficButton, CEventSetDlg::kErrorButton, CEventSetDlg::kFilterButton,
          CEventSetDlg::kClearFilterButton, CEventSetDlg::kOpenFilterButton,
          CEventSetDlg::kSaveFilterButton, CEventSetDlg::kTimeButton})
        EXPECT_FALSE(Control<QPushButton>(dialog, id)->icon().isNull()) << id;

    WhenModal<CTrafficEventDlg>([](CTrafficEventDlg& traffic) {
        auto* box = Control<QCheckBox>(traffic, CTrafficEventDlg::kRateRows[0].check);
        EXPECT_EQ(box->text(), QStringLiteral("Received Packets/Sec"));
        box->setChecked(true);
        Click(&traffic, CConditionDlg::kOkButton);
    });
    Click(&dialog, CEventSetDlg::kTrafficButton);

    EXPECT_EQ(LampsShown(dialog), (Lamps{true, false, false, false}));
    EXPECT_EQ(dialog.Working().rateItems[0].enabled, 1);
    EXPECT_EQ(dialog.Working().rateItems[0].code, 0x2000);
    EXPECT_TRUE(presenter.shown().empty());

    // The lamp paints its colour inside the edge.
    dialog.show();
    CEventLamp* lamp = dialog.LampOf(CEventSetDlg::kTrafficLamp);
    const QImage picture = lamp->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.rect().center()), CEventLamp::LitColor());

    Click(&dialog, CEventSetDlg::kResetButton);
    EXPECT_EQ(LampsShown(dialog), Lamps(4, false));
    EXPECT_EQ(TrfEvtCheck(&dialog.Working()), 0);
}

// The picture-only buttons each have a name of their own for assistive tools, shown as a tip.
TEST(EventSettings, EveryPictureButtonIsNamedByWhatItDoes) {
    const auto info = ClearedRecord();
    CEventSetDlg dialog(QStringLiteral("Start Trigger Settings"), *info);
    const std::pair<int, const char*> named[] = {
        {CEventSetDlg::kTrafficButton, "Traffic Events"},
        {CEventSetDlg::kErrorButton, "Error Events"},
        {CEventSetDlg::kFilterButton, "Filter Settings"},
        {CEventSetDlg::kClearFilterButton, "Clear Filter Settings"},
        {CEventSetDlg::kOpenFilterButton, "Open Filter Settings"},
        {CEventSetDlg::kSaveFilterButton, "Save Filter Settings"},
        {CEventSetDlg::kTimeButton, "Time Events"},
    };
    for (const auto& [id, name] : named) {
        SCOPED_TRACE(name);
        auto* button = Control<QPushButton>(dialog, id);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), name);
        EXPECT_EQ(button->toolTip(), name);
    }
}

TEST(EventSettings, ConditionDialogCancelChangesNothing) {
    win_testing::ScriptedPresenter presenter;
    const auto info = ClearedRecord();
    CEventSetDlg dialog(QStringLiteral("Start Trigger Settings"), *info);
    WhenModal<CErrorEventDlg>([](CErrorEventDlg& errors) {
        Control<QCheckBox>(errors, CErrorEventDlg::kRows[0].check)->setChecked(true);
        Click(&errors, CConditionDlg::kCancelButton);
    });
    dialog.OnErrorEvents();
    EXPECT_EQ(std::memcmp(&dialog.Working(), info.get(), sizeof *info), 0);
    EXPECT_EQ(LampsShown(dialog), Lamps(4, false));
}

TEST(ConditionDialogs, AnEmptyNumberInAnUntickedRowBlocksOk) {
    const auto info = ClearedRecord();
    const auto refuses = [](CConditionDlg& dialog, int emptied, const void* copy, size_t size) {
        win_testing::ScriptedPresenter presenter;
        std::vector<unsigned char> before(static_cast<const unsigned char*>(copy),
                                          static_cast<const unsigned char*>(copy) + size);
        Control<QLineEdit>(dialog, emptied)->clear();
        EXPECT_FALSE(dialog.OnOK());
        EXPECT_TRUE(WarnedInvalidData(presenter));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(std::memcmp(copy, before.data(), size), 0);
    };
    CTrafficEventDlg traffic(TrafficItemsOf(*info));
    Control<QCheckBox>(traffic, CTrafficEventDlg::kRateRows[0].check)->setChecked(true);
    refuses(traffic, CTrafficEventDlg::kCountRows[6].edit, &traffic.Items(),
            sizeof traffic.Items());
    CErrorEventDlg errors(ErrorItemsOf(*info));
    refuses(errors, CErrorEventDlg::kRows[5].edit, &errors.Items(), sizeof errors.Items());
    CTimeEventDlg times(info->timeItems);
    refuses(times, CTimeEventDlg::kIntervalRows[1].edit, &times.Items(), sizeof times.Items());
}

TEST(ConditionDialogs, ShortPacketRowStoresItsErrorItem) {
    win_testing::ScriptedPresenter presenter;
    const auto info = ClearedRecord();
    CErrorEventDlg errors(ErrorItemsOf(*info));
    EXPECT_EQ(errors.windowTitle(), QStringLiteral("Error Events"));
    Control<QCheckBox>(errors, CErrorEventDlg::kRows[2].check)->setChecked(true);
    Control<QLineEdit>(errors, CErrorEventDlg::kRows[2].edit)->setText(QStringLiteral("10"));
    Control<QComboBox>(errors, CErrorEventDlg::kRows[2].base)->setCurrentIndex(1);
    ASSERT_TRUE(errors.OnOK());
    EXPECT_EQ(errors.result(), QDialog::Accepted);
    const CountEventItem& item = errors.Items().items[2];
    EXPECT_EQ(item.enabled, 1);
    EXPECT_EQ(item.armed, 1);
    EXPECT_EQ(item.base, EVENT_BASE_DEFAULT);
    EXPECT_EQ(item.value, 10u);
    EXPECT_EQ(item.kind, EVENT_KIND_ERROR);
    EXPECT_EQ(item.code, 0x3004);
}

TEST(ConditionDialogs, ResetTwiceKeepsTwoChoicesInEveryList) {
    auto info = ClearedRecord();
    info->rateItems[2].indication = EVENT_INDICATION_BELOW;
    info->rateItems[2].threshold = 7;
    info->countItems[3].base = EVENT_BASE_DEFAULT;
    CTrafficEventDlg traffic(TrafficItemsOf(*info));
    EXPECT_EQ(Control<QComboBox>(traffic, CTrafficEventDlg::kRateRows[2].indication)->currentText(),
              QStringLiteral("below"));
    EXPECT_EQ(Control<QLineEdit>(traffic, CTrafficEventDlg::kRateRows[2].edit)->text(),
              QStringLiteral("7"));
    EXPECT_EQ(Control<QComboBox>(traffic, CTrafficEventDlg::kCountRows[3].base)->currentText(),
              QStringLiteral("Default Value"));
    Click(&traffic, CConditionDlg::kResetButton);
    Click(&traffic, CConditionDlg::kResetButton);

    EXPECT_EQ(Control<QComboBox>(traffic, CTrafficEventDlg::kRateRows[2].indication)->currentText(),
              QStringLiteral("above"));
    EXPECT_EQ(Control<QLineEdit>(traffic, CTrafficEventDlg::kRateRows[2].edit)->text(),
              QStringLiteral("100"));
    EXPECT_EQ(Control<QComboBox>(traffic, CTrafficEventDlg::kCountRows[3].base)->currentText(),
              QStringLiteral("Current Value"));
    for (const auto& row : CTrafficEventDlg::kRateRows) {
        for (int list : {row.indication, row.counter})
            EXPECT_EQ(Control<QComboBox>(traffic, list)->count(), 2) << list;
        EXPECT_EQ(Control<QLineEdit>(traffic, row.edit)->maxLength(), 5);
    }
    for (const auto& row : CTrafficEventDlg::kCountRows)
        EXPECT_EQ(Control<QComboBox>(traffic, row.base)->count(), 2) << row.base;
    EXPECT_NE(traffic.result(), QDialog::Accepted);
}

TEST(ConditionDialogs, SpinStepsWithinOneTo99999) {
    const auto info = ClearedRecord();
    CTrafficEventDlg traffic(TrafficItemsOf(*info));
    auto* spin = Control<CValueSpin>(traffic, CTrafficEventDlg::kRateRows[0].spin);
    auto* edit = Control<QLineEdit>(traffic, CTrafficEventDlg::kRateRows[0].edit);
    EXPECT_EQ(spin->lower(), 1);
    EXPECT_EQ(spin->upper(), 99999);
    EXPECT_EQ(spin->base(), 10);
    edit->setText(QStringLiteral("99999"));
    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("99999"));
    edit->setText(QStringLiteral("2"));
    spin->Step(-1);
    spin->Step(-1);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

// Field and arrows are one Tab stop: the arrows take no focus, the field's Up and Down step.
TEST(ConditionDialogs, EveryNumberFieldIsOneTabStopThatTheArrowKeysStep) {
    const auto info = ClearedRecord();
    CTrafficEventDlg traffic(TrafficItemsOf(*info));
    int arrows = 0;
    for (const QToolButton* arrow : traffic.findChildren<QToolButton*>()) {
        if (arrow->arrowType() != Qt::UpArrow && arrow->arrowType() != Qt::DownArrow)
            continue;
        ++arrows;
        EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus) << arrow->parent()->objectName().toStdString();
    }
    EXPECT_GE(arrows, 28);
    auto* edit = Control<QLineEdit>(traffic, CTrafficEventDlg::kRateRows[0].edit);
    edit->setText(QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("8"));
}

TEST(TimeEvents, AnUnsetDateOpensOnNowAndABadDateIsRefused) {
    win_testing::ScriptedPresenter presenter;
    const win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(1073012645)};
    auto info = ClearedRecord();
    info->timeItems.dateCondition.time = 86400;  // an old time of a condition that is off
    CEventSetDlg dialog(QStringLiteral("Stop Trigger Settings"), *info);

    WhenModal<CTimeEventDlg>([](CTimeEventDlg& times) {
        EXPECT_EQ(times.datePicker()->date(), QDate(2004, 1, 2));
        EXPECT_EQ(times.timePicker()->time(), QTime(3, 4, 5));
        EXPECT_FALSE(times.dateEnable()->isChecked());
        times.dateEnable()->setChecked(true);
        times.datePicker()->setDate(QDate(1969, 12, 31));
        Click(&times, CConditionDlg::kOkButton);
        EXPECT_TRUE(times.isVisible());  // refused, still open
        times.datePicker()->setDate(QDate(2004, 1, 3));
        Click(&times, CConditionDlg::kOkButton);
    });
    dialog.OnTimeEvents();

    EXPECT_TRUE(WarnedInvalidData(presenter));
    EXPECT_EQ(dialog.Working().timeItems.dateCondition.enabled, 1);
    EXPECT_EQ(dialog.Working().timeItems.dateCondition.time, 1073012645u + 86400u);
    EXPECT_EQ(LampsShown(dialog), (Lamps{false, false, false, true}));
}

TEST(SetEvnetDlg, CancelAfterTheFilterButtonsLeavesTheCallersRecord) {
    win_testing::ScriptedPresenter presenter;
    win_testing::TempDir folder;
    const std::filesystem::path source = WriteAddressFilter(folder.path());
    const std::filesystem::path saved = folder.path() / "saved.fil";
    auto info = ClearedRecord();
    info->countItems[1].enabled = 1;
    const auto before = std::make_unique<EventInfo>(*info);

    presenter.queueFile(source.string());
    presenter.queueFile(saved.string());
    WhenModal<CEventSetDlg>([](CEventSetDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Event Configuration"));
        EXPECT_EQ(LampsShown(dialog), (Lamps{true, false, false, false}));
        Click(&dialog, CEventSetDlg::kOpenFilterButton);
        EXPECT_EQ(LampsShown(dialog), (Lamps{true, false, true, false}));
        Click(&dialog, CEventSetDlg::kSaveFilterButton);
        WhenModal<ui::PropertySheet>([](ui::PropertySheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Filter Event"));
            sheet.PressOk();
        });
        Click(&dialog, CEventSetDlg::kFilterButton);
        EXPECT_EQ(LampsShown(dialog), (Lamps{true, false, true, false}));
        Click(&dialog, CEventSetDlg::kClearFilterButton);
        EXPECT_EQ(LampsShown(dialog), (Lamps{true, false, false, false}));
        Click(&dialog, CEventSetDlg::kCancelButton);
    });
    EXPECT_EQ(SetEvnetDlg("Event Configuration", info.get()), 0);

    EXPECT_EQ(std::memcmp(info.get(), before.get(), sizeof(EventInfo)), 0);
    static_assert(sizeof(EventInfo) == 8952);
    EXPECT_EQ(std::filesystem::file_size(saved), sizeof(FilterSettings));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST(SetEvnetDlg, OkHandsTheEditedRecordBack) {
    win_testing::ScriptedPresenter presenter;
    auto info = ClearedRecord();
    info->rateItems[4].enabled = 1;

    WhenModal<CEventSetDlg>([](CEventSetDlg& dialog) {
        Click(&dialog, CEventSetDlg::kResetButton);
        WhenModal<CErrorEventDlg>([](CErrorEventDlg& errors) {
            Control<QCheckBox>(errors, CErrorEventDlg::kRows[2].check)->setChecked(true);
            Control<QLineEdit>(errors, CErrorEventDlg::kRows[2].edit)
                ->setText(QStringLiteral("10"));
            Click(&errors, CConditionDlg::kOkButton);
        });
        Click(&dialog, CEventSetDlg::kErrorButton);
        EXPECT_EQ(LampsShown(dialog), (Lamps{false, true, false, false}));
        Click(&dialog, CEventSetDlg::kOkButton);
    });
    EXPECT_EQ(SetEvnetDlg("Start Trigger Settings", info.get()), 1);

    EXPECT_EQ(info->rateItems[4].enabled, 0);
    EXPECT_EQ(info->errorItems[2].enabled, 1);
    EXPECT_EQ(info->errorItems[2].armed, 1);
    EXPECT_EQ(info->errorItems[2].value, 10u);
    EXPECT_EQ(EventInfoCheck(info.get()), 1);
}

// Pictures of the four dialogs under the build tree, to look at; each shows its texts whole.
TEST(EventSettings, SavesScreenshots) {
    const auto info = ClearedRecord();
    info->rateItems[0].enabled = 1;
    const std::filesystem::path folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    CEventSetDlg settings(QStringLiteral("Event Configuration"), *info);
    CTrafficEventDlg traffic(TrafficItemsOf(*info));
    CErrorEventDlg errors(ErrorItemsOf(*info));
    CTimeEventDlg times(info->timeItems);
    const std::pair<QWidget*, const char*> dialogs[] = {
        {&settings, "event_settings.png"},
        {&traffic, "traffic_events.png"},
        {&errors, "error_events.png"},
        {&times, "time_events.png"},
    };
    for (const auto& [dialog, name] : dialogs) {
        dialog->show();
        EXPECT_EQ(ui_testing::CutTexts(*dialog), QStringList()) << name;
        EXPECT_EQ(ui_testing::TabOrderFaults(*dialog), QStringList()) << name;
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((folder / name).string())));
        dialog->hide();
    }
}

TEST(SetEvnetDlg, RefusesANullRecord) {
    EXPECT_EQ(SetEvnetDlg("Event Configuration", nullptr), 0);
}

}  // namespace
