#include <QLineEdit>

#include "aliasdlg/input_row.h"
#include "filterui/aliasdlg/editor_pages.h"
#include "filterui/controls/digit_edit.h"
#include "ui/dialog_item.h"

namespace tw::aliasdlg {
namespace {

CDigitEdit* MakeHexEdit(QWidget& page, int id) {
    auto* edit = new CDigitEdit(&page);
    ui::SetControlId(*edit, id);
    edit->SetHexFlag(1);
    return edit;
}

}  // namespace

CProtocolCtl::CProtocolCtl()
    : CAliasEditPageT(137, QStringLiteral("Protocol"), alias::Aliases().protocols) {}

void CProtocolCtl::MakeInputs(QBoxLayout& row) {
    type_ = MakeHexEdit(*this, 1010);
    dsap_ = MakeHexEdit(*this, 1012);
    ssap_ = MakeHexEdit(*this, 1011);
    UseEditFont(*type_, 4);
    UseEditFont(*dsap_, 2);
    UseEditFont(*ssap_, 2);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1004"));
    UseEditFont(*name_, kAliasLength);
    AddLabeled(row, QStringLiteral("Protocol Type"), *type_, 1);
    AddLabeled(row, QStringLiteral("DSAP"), *dsap_, 1);
    AddLabeled(row, QStringLiteral("SSAP"), *ssap_, 1);
    AddLabeled(row, QStringLiteral("Protocol Name"), *name_, 3);
}

QStringList CProtocolCtl::ColumnTitles() const {
    return {QStringLiteral("Protocol Type"), QStringLiteral("DSAP"), QStringLiteral("SSAP"),
            QStringLiteral("Protocol Name")};
}

ProtocolInput CProtocolCtl::ReadInput() {
    return {AnsiField(type_->text(), 4), AnsiField(dsap_->text(), 2), AnsiField(ssap_->text(), 2),
            AnsiField(name_->text(), kAliasLength)};
}

void CProtocolCtl::ShowEntry(const alias::ProtocolAlias& entry) {
    type_->setText(Shown(entry.type.view()));
    dsap_->setText(Shown(entry.dsap.view()));
    ssap_->setText(Shown(entry.ssap.view()));
    name_->setText(Shown(entry.name.view()));
}

void CProtocolCtl::ClearInput() {
    type_->clear();
    dsap_->clear();
    ssap_->clear();
    name_->clear();
}

}  // namespace tw::aliasdlg
