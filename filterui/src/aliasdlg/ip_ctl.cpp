#include <QLineEdit>

#include "aliasdlg/input_row.h"
#include "filterui/aliasdlg/editor_pages.h"
#include "filterui/controls/ip_addr_ctrl.h"
#include "ui/dialog_item.h"

namespace tw::aliasdlg {

CIpCtl::CIpCtl(StationItems stations)
    : CAliasEditPageT(141, QStringLiteral("IP Address"), alias::Aliases().ips, stations) {}

// The address control keeps the dialog's own font.
void CIpCtl::MakeInputs(QBoxLayout& row) {
    address_ = new CIpAddressCtrl(this);
    address_->setObjectName(QStringLiteral("1179"));
    alias_ = new QLineEdit(this);
    ui::SetControlId(*alias_, kAliasEdit);
    UseEditFont(*alias_, kAliasLength);
    AddLabeled(row, QStringLiteral("IP Address"), *address_);
    AddLabeled(row, QStringLiteral("Alias"), *alias_, 1);
}

QStringList CIpCtl::ColumnTitles() const {
    return {QStringLiteral("IP Address"), QStringLiteral("Alias")};
}

IpInput CIpCtl::ReadInput() {
    IpInput input{std::nullopt, AnsiField(alias_->text(), kAliasLength)};
    if (!address_->IsBlank()) {
        std::array<std::uint8_t, 4> bytes{};
        address_->GetAddress(bytes.data());
        input.address = bytes;
    }
    return input;
}

void CIpCtl::ShowEntry(const alias::IpAlias& entry) {
    address_->SetAddress(DottedToFields(entry.address.view()).data());
    alias_->setText(Shown(entry.alias.view()));
}

void CIpCtl::ClearInput() {
    address_->ClearAddress();
    alias_->clear();
}

}  // namespace tw::aliasdlg
