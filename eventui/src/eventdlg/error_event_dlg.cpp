#include "eventui/eventdlg/error_event_dlg.h"

#include <QVBoxLayout>

#include "eventui/event_info.h"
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
    layout->addWidget(MakeRowGroup(*this, QStringLiteral("Received Errors"),
                                   {QString(), QStringLiteral("Value"), QStringLiteral("Base")},
                                   kRows, kRowTexts, *rows_));
    AddButtons(*layout);
    ShowCopy();
}

CErrorEventDlg::~CErrorEventDlg() = default;

ErrorRows CErrorEventDlg::Rows() const {
    return ReadRows(*rows_);
}

bool CErrorEventDlg::ApplyRows() {
    return WriteErrorRows(Rows(), items_);
}

void CErrorEventDlg::ClearCopy() {
    ErrEvtClear(items_.items);
}

void CErrorEventDlg::ShowCopy() {
    ShowRows(*rows_, FillErrorRows(items_));
}

}  // namespace tw::eventdlg
