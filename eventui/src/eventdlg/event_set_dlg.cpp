#include "eventui/eventdlg/event_set_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "event_icons.h"
#include "eventcore/event_clock.h"
#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/eventdlg/error_event_dlg.h"
#include "eventui/eventdlg/event_lamp.h"
#include "eventui/eventdlg/time_event_dlg.h"
#include "eventui/eventdlg/traffic_event_dlg.h"
#include "filterui/filter_dialog.h"
#include "netutil/pump.h"
#include "ui/dialog_item.h"

namespace tw::eventdlg {
namespace {

constexpr int kIconSize = 32;
constexpr const char* kFilterCaption = "Filter Event";

struct IconButton {
    int id;
    int icon;
    void (CEventSetDlg::*action)();
    // A picture alone says nothing to assistive tools: this names it and is its tool tip.
    const char* name;
};

struct LampGroup {
    const char* title;
    CEventSetDlg::Lamp lamp;
    std::vector<IconButton> buttons;
};

const std::vector<LampGroup>& Groups() {
    static const std::vector<LampGroup> groups{
        {"Traffic Events",
         CEventSetDlg::kTrafficLamp,
         {{CEventSetDlg::kTrafficButton, kIconTrafficEvents, &CEventSetDlg::OnTrafficEvents,
           "Traffic Events"}}},
        {"Error Events",
         CEventSetDlg::kErrorLamp,
         {{CEventSetDlg::kErrorButton, kIconErrorEvents, &CEventSetDlg::OnErrorEvents,
           "Error Events"}}},
        {"Filter Events",
         CEventSetDlg::kFilterLamp,
         {{CEventSetDlg::kFilterButton, kIconFilterSettings, &CEventSetDlg::OnFilterSettings,
           "Filter Settings"},
          {CEventSetDlg::kClearFilterButton, kIconClearFilter, &CEventSetDlg::OnClearFilter,
           "Clear Filter Settings"},
          {CEventSetDlg::kOpenFilterButton, kIconOpenFilter, &CEventSetDlg::OnOpenFilter,
           "Open Filter Settings"},
          {CEventSetDlg::kSaveFilterButton, kIconSaveFilter, &CEventSetDlg::OnSaveFilter,
           "Save Filter Settings"}}},
        {"Time Events",
         CEventSetDlg::kTimeLamp,
         {{CEventSetDlg::kTimeButton, kIconTimeEvents, &CEventSetDlg::OnTimeEvents,
           "Time Events"}}},
    };
    return groups;
}

// Runs a condition dialog to its end, lets the windows repaint, and tells whether it ended
// with OK.
bool EndedWithOk(QDialog& dialog) {
    const int ended = dialog.exec();
    DspDelay();
    return ended == QDialog::Accepted;
}

}  // namespace

CEventSetDlg::CEventSetDlg(const QString& caption, const EventInfo& info, QWidget* owner)
    : QDialog(owner), working_(std::make_unique<EventInfo>()) {
    std::memcpy(working_.get(), &info, sizeof info);
    setWindowTitle(caption);
    MakeGroups();
    SetLamps();
}

CEventSetDlg::~CEventSetDlg() = default;

void CEventSetDlg::MakeGroups() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int index = 0;
    for (const LampGroup& entry : Groups()) {
        auto* group = new QGroupBox(QString::fromLatin1(entry.title), this);
        auto* row = new QHBoxLayout(group);
        auto* lamp = new CEventLamp(group);
        ui::SetControlId(*lamp, kLampIds[entry.lamp]);
        lamps_[entry.lamp] = lamp;
        row->addWidget(lamp);
        row->addStretch(1);
        for (const IconButton& button : entry.buttons) {
            auto* push = new QPushButton(group);
            ui::SetControlId(*push, button.id);
            push->setIcon(EventIcon(button.icon));
            push->setIconSize(QSize(kIconSize, kIconSize));
            push->setAutoDefault(false);
            push->setToolTip(QString::fromLatin1(button.name));
            push->setAccessibleName(push->toolTip());
            connect(push, &QPushButton::clicked, this,
                    [this, action = button.action] { (this->*action)(); });
            row->addWidget(push);
        }
        grid->addWidget(group, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ui::SetControlId(*ok, kOkButton);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ui::SetControlId(*cancel, kCancelButton);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    ui::SetControlId(*reset, kResetButton);
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &CEventSetDlg::OnReset);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
}

void CEventSetDlg::SetLamps() {
    const EventLamps lit = LampsOf(*working_);
    lamps_[kTrafficLamp]->SetLit(lit.traffic);
    lamps_[kErrorLamp]->SetLit(lit.error);
    lamps_[kFilterLamp]->SetLit(lit.filter);
    lamps_[kTimeLamp]->SetLit(lit.time);
}

void CEventSetDlg::UpdateFilterLamp() {
    lamps_[kFilterLamp]->SetLit(FilterLampLit(working_->filter));
}

void CEventSetDlg::OnTrafficEvents() {
    CTrafficEventDlg dialog(TrafficItemsOf(*working_), this);
    if (!EndedWithOk(dialog))
        return;
    StoreTrafficItems(dialog.Items(), *working_);
    lamps_[kTrafficLamp]->SetLit(TrfEvtCheck(working_.get()) == 1);
}

void CEventSetDlg::OnErrorEvents() {
    CErrorEventDlg dialog(ErrorItemsOf(*working_), this);
    if (!EndedWithOk(dialog))
        return;
    StoreErrorItems(dialog.Items(), *working_);
    lamps_[kErrorLamp]->SetLit(ErrEvtCheck(working_->errorItems) == 1);
}

// An unset date condition opens on the present moment rather than on an old time.
void CEventSetDlg::OnTimeEvents() {
    DateEventItem& date = working_->timeItems.dateCondition;
    if (date.enabled != 1)
        date.time = tw::events::CurrentEventTime();
    CTimeEventDlg dialog(working_->timeItems, this);
    if (!EndedWithOk(dialog))
        return;
    working_->timeItems = dialog.Items();
    lamps_[kTimeLamp]->SetLit(TimEvtCheck(&working_->timeItems) == 1);
}

void CEventSetDlg::OnFilterSettings() {
    if (FilterDlg(kFilterCaption, &working_->filter) == 1)
        UpdateFilterLamp();
}

void CEventSetDlg::OnClearFilter() {
    ResetFilter(&working_->filter);
    UpdateFilterLamp();
}

void CEventSetDlg::OnOpenFilter() {
    if (ReadFilter(&working_->filter) == 1)
        UpdateFilterLamp();
}

void CEventSetDlg::OnSaveFilter() {
    WriteFilter(&working_->filter);
}

void CEventSetDlg::OnReset() {
    EventInfoClear(working_.get());
    for (CEventLamp* lamp : lamps_)
        lamp->SetLit(false);
}

}  // namespace tw::eventdlg
