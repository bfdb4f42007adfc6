#include "eventui/eventdlg/traffic_event_dlg.h"

#include <QVBoxLayout>

#include "eventui/event_info.h"
#include "row_controls.h"

namespace tw::eventdlg {
namespace {

constexpr std::array<const char*, EVENT_RATE_ITEMS> kRateTexts{
    "Received Packets/Sec", "Received Kbytes/Sec", "Captured Packets/Sec", "Captured Kbytes/Sec",
    "Errors/Sec",           "Broadcasts/Sec",      "Multicasts/Sec",
};
constexpr std::array<const char*, EVENT_COUNT_ITEMS> kCountTexts{
    "Received Packets", "Received Kbytes",   "Captured Packets",  "Captured Kbytes",
    "Errors",           "Broadcast Packets", "Multicast Packets",
};

}  // namespace

CTrafficEventDlg::CTrafficEventDlg(const TrafficEventItems& items, QWidget* owner)
    : CConditionDlg(184, QStringLiteral("Traffic Events"), owner),
      items_(items),
      rateRows_(std::make_unique<std::array<RowControls, EVENT_RATE_ITEMS>>()),
      countRows_(std::make_unique<std::array<RowControls, EVENT_COUNT_ITEMS>>()) {
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(MakeRowGroup(*this, QStringLiteral("Packets/Sec"),
                                   {QString(), QStringLiteral("Indication"),
                                    QStringLiteral("Value"), QStringLiteral("Event Counter")},
                                   kRateRows, kRateTexts, *rateRows_));
    layout->addWidget(MakeRowGroup(*this, QStringLiteral("Cumulative Value"),
                                   {QString(), QStringLiteral("Value"), QStringLiteral("Base")},
                                   kCountRows, kCountTexts, *countRows_));

    AddButtons(*layout);
    ShowCopy();
}

CTrafficEventDlg::~CTrafficEventDlg() = default;

TrafficRows CTrafficEventDlg::Rows() const {
    return {ReadRows(*rateRows_), ReadRows(*countRows_)};
}

bool CTrafficEventDlg::ApplyRows() {
    return WriteTrafficRows(Rows(), items_);
}

void CTrafficEventDlg::ClearCopy() {
    EventInfo scratch{};
    StoreTrafficItems(items_, scratch);
    TrfEvtClear(&scratch);
    items_ = TrafficItemsOf(scratch);
}

void CTrafficEventDlg::ShowCopy() {
    const TrafficRows rows = FillTrafficRows(items_);
    ShowRows(*rateRows_, rows.rate);
    ShowRows(*countRows_, rows.count);
}

}  // namespace tw::eventdlg
