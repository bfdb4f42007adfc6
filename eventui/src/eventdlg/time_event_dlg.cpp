#include "eventui/eventdlg/time_event_dlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "eventui/event_info.h"
#include "row_controls.h"
#include "ui/dialog_item.h"

namespace tw::eventdlg {
namespace {

constexpr std::array<const char*, EVENT_INTERVAL_ITEMS> kRowTexts{"Received Packets",
                                                                  "Captured Packets"};

// The system's short date, with the year in full so that no century is guessed.
QString ShortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

}  // namespace

CTimeEventDlg::CTimeEventDlg(const EventTimeItems& items, QWidget* owner)
    : CConditionDlg(191, QStringLiteral("Time Events"), owner),
      items_(items),
      rows_(std::make_unique<std::array<RowControls, EVENT_INTERVAL_ITEMS>>()) {
    auto* layout = new QVBoxLayout(this);

    auto* dateGroup = new QGroupBox(QStringLiteral("Date"), this);
    auto* dateRow = new QHBoxLayout(dateGroup);
    dateEnable_ = new QCheckBox(QStringLiteral("Enable"), dateGroup);
    ui::SetControlId(*dateEnable_, kDateEnable);
    datePicker_ = new QDateEdit(dateGroup);
    ui::SetControlId(*datePicker_, kDatePicker);
    datePicker_->setDisplayFormat(ShortDateFormat());
    datePicker_->setCalendarPopup(true);
    timePicker_ = new QTimeEdit(dateGroup);
    ui::SetControlId(*timePicker_, kTimePicker);
    timePicker_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dateRow->addWidget(dateEnable_);
    dateRow->addWidget(datePicker_);
    dateRow->addWidget(timePicker_);
    layout->addWidget(dateGroup);

    layout->addWidget(MakeRowGroup(*this, QStringLiteral("Interval"),
                                   {QString(), QStringLiteral("Indication"),
                                    QStringLiteral("Seconds"), QStringLiteral("Event Counter")},
                                   kIntervalRows, kRowTexts, *rows_));

    AddButtons(*layout);
    ShowCopy();
}

CTimeEventDlg::~CTimeEventDlg() = default;

TimeRows CTimeEventDlg::Rows() const {
    TimeRows rows;
    rows.interval = ReadRows(*rows_);
    rows.dateTicked = dateEnable_->isChecked();
    const QDate date = datePicker_->date();
    const QTime time = timePicker_->time();
    rows.dateTime = {date.year(), date.month(),  date.day(),
                     time.hour(), time.minute(), time.second()};
    return rows;
}

bool CTimeEventDlg::ApplyRows() {
    return WriteTimeRows(Rows(), items_);
}

void CTimeEventDlg::ClearCopy() {
    TimEvtClear(&items_);
}

void CTimeEventDlg::ShowCopy() {
    const TimeRows rows = FillTimeRows(items_);
    ShowRows(*rows_, rows.interval);
    dateEnable_->setChecked(rows.dateTicked);
    const TimeFields& shown = rows.dateTime;
    const QDate date(shown.year, shown.month, shown.day);
    if (date.isValid())
        datePicker_->setDate(date);
    timePicker_->setTime(QTime(shown.hour, shown.minute, shown.second));
}

}  // namespace tw::eventdlg
