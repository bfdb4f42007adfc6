#include <QLineEdit>

#include "aliasdlg/input_row.h"
#include "filterui/aliasdlg/editor_pages.h"
#include "filterui/controls/digit_edit.h"
#include "ui/dialog_item.h"

namespace tw::aliasdlg {

CStationCtl::CStationCtl(StationItems stations)
    : CAliasEditPageT(138, QStringLiteral("MAC Address"), alias::Aliases().stations, stations) {}

void CStationCtl::MakeInputs(QBoxLayout& row) {
    mac_ = new CDigitEdit(this);
    mac_->setObjectName(QStringLiteral("1006"));
    mac_->SetHexFlag(1);
    UseEditFont(*mac_, 12);
    alias_ = new QLineEdit(this);
    ui::SetControlId(*alias_, kAliasEdit);
    UseEditFont(*alias_, kAliasLength);
    AddLabeled(row, QStringLiteral("MAC Address"), *mac_, 1);
    AddLabeled(row, QStringLiteral("Alias"), *alias_, 2);
}

QStringList CStationCtl::ColumnTitles() const {
    return {QStringLiteral("MAC Address"), QStringLiteral("Alias")};
}

StationInput CStationCtl::ReadInput() {
    return {AnsiField(mac_->text(), 12), AnsiField(alias_->text(), kAliasLength)};
}

void CStationCtl::ShowEntry(const alias::StationAlias& entry) {
    mac_->setText(Shown(entry.mac.view()));
    alias_->setText(Shown(entry.alias.view()));
}

void CStationCtl::ClearInput() {
    mac_->clear();
    alias_->clear();
}

}  // namespace tw::aliasdlg
