#include "eventui/eventdlg/traffic_event_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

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

    auto* rateGroup = new QGroupBox(QStringLiteral("Packets/Sec"), this);
    auto* rateGrid = new QGridLayout(rateGroup);
    AddHeadings(*rateGroup, *rateGrid,
                {QString(), QStringLiteral("Indication"), QStringLiteral("Value"),
                 QStringLiteral("Event Counter")});
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i) {
        const RateRowIds& ids = kRateRows[i];
        (*rateRows_)[i] =
            MakeRow(*rateGroup, *rateGrid, i + 1,
                    {ids.check, kRateTexts[i], ids.edit, ids.spin, ids.indication, ids.counter, 0});
    }
    layout->addWidget(rateGroup);

    auto* countGroup = new QGroupBox(QStringLiteral("Cumulative Value"), this);
    auto* countGrid = new QGridLayout(countGroup);
    AddHeadings(*countGroup, *countGrid,
                {QString(), QStringLiteral("Value"), QStringLiteral("Base")});
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i) {
        const CountRowIds& ids = kCountRows[i];
        (*countRows_)[i] = MakeRow(*countGroup, *countGrid, i + 1,
                                   {ids.check, kCountTexts[i], ids.edit, ids.spin, 0, 0, ids.base});
    }
    layout->addWidget(countGroup);

    AddButtons(*layout);
    ShowCopy();
}

CTrafficEventDlg::~CTrafficEventDlg() = default;

TrafficRows CTrafficEventDlg::Rows() const {
    TrafficRows rows;
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i)
        rows.rate[i] = ReadRow((*rateRows_)[i]);
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        rows.count[i] = ReadRow((*countRows_)[i]);
    return rows;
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
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i)
        ShowRow((*rateRows_)[i], rows.rate[i]);
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        ShowRow((*countRows_)[i], rows.count[i]);
}

}  // namespace tw::eventdlg
