#include <QLineEdit>

#include "aliasdlg/input_row.h"
#include "filterui/aliasdlg/editor_pages.h"
#include "filterui/controls/ip6_addr_edit.h"
#include "netutil/address_text.h"
#include "ui/dialog_item.h"

namespace tw::aliasdlg {

CIpv6Ctl::CIpv6Ctl(StationItems stations)
    : CAliasEditPageT(2014, QStringLiteral("IPv6 Address"), alias::Aliases().ip6s, stations) {}

void CIpv6Ctl::MakeInputs(QBoxLayout& row) {
    address_ = new CIp6AddrEdit(this);
    address_->setObjectName(QStringLiteral("2043"));
    address_->Init();
    address_->setMinimumSize(address_->sizeHint());
    alias_ = new QLineEdit(this);
    ui::SetControlId(*alias_, kAliasEdit);
    UseEditFont(*alias_, kAliasLength);
    AddLabeled(row, QStringLiteral("IPv6 Address"), *address_);
    AddLabeled(row, QStringLiteral("Alias"), *alias_, 1);
}

QStringList CIpv6Ctl::ColumnTitles() const {
    return {QStringLiteral("IPv6 Address"), QStringLiteral("Alias")};
}

Ip6Input CIpv6Ctl::ReadInput() {
    Ip6Input input{std::nullopt, AnsiField(alias_->text(), kAliasLength)};
    if (!address_->IsEmpty()) {
        std::array<std::uint8_t, 16> bytes{};
        address_->GetAddress(bytes.data());
        input.address = bytes;
    }
    return input;
}

void CIpv6Ctl::ShowEntry(const alias::Ip6Alias& entry) {
    std::array<std::uint8_t, 16> bytes{};
    Cnv6SrtAddrToBin(entry.address.c_str(), bytes.data());
    address_->SetAddress(bytes.data());
    alias_->setText(Shown(entry.alias.view()));
}

void CIpv6Ctl::ClearInput() {
    address_->Reset();
    alias_->clear();
}

}  // namespace tw::aliasdlg
