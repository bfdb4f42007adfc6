#include "eventui/eventdlg/error_event_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "row_controls.h"

namespace tw::eventdlg {
namespace {

constexpr std::array<const char*, EVENT_ERROR_ITEMS> kRowTexts{
    "CRC", "Alignment", "Short Packet", "Long Packet", "Overrun", "Packets Loss",
};

}  // namespace

CErrorEventDlg::CErrorEventDlg(const ErrorEventItems& items, QWidget* owner)
    : CConditionDlg(183, QStringLiteral("Error Events"), owner),
      items_(items),
      rows_(std::make_unique<std::array<RowControls, EVENT_ERROR_ITEMS>>()) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Received Errors"), this);
    auto* grid = new QGridLayout(group);
    AddHeadings(*group, *grid, {QString(), QStringLiteral("Value"), QStringLiteral("Base")});
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i) {
        const RowIdSet& ids = kRows[i];
        (*rows_)[i] = MakeRow(*group, *grid, i + 1,
                              {ids.check, kRowTexts[i], ids.edit, ids.spin, 0, 0, ids.base});
    }
    layout->addWidget(group);
    AddButtons(*layout);
    ShowCopy();
}

CErrorEventDlg::~CErrorEventDlg() = default;

ErrorRows CErrorEventDlg::Rows() const {
    ErrorRows rows;
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        rows[i] = ReadRow((*rows_)[i]);
    return rows;
}

bool CErrorEventDlg::ApplyRows() {
    return WriteErrorRows(Rows(), items_);
}

void CErrorEventDlg::ClearCopy() {
    ErrEvtClear(items_.items);
}

void CErrorEventDlg::ShowCopy() {
    const ErrorRows rows = FillErrorRows(items_);
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        ShowRow((*rows_)[i], rows[i]);
}

}  // namespace tw::eventdlg
