#include <QLineEdit>

#include "aliasdlg/input_row.h"
#include "filterui/aliasdlg/editor_pages.h"
#include "filterui/controls/digit_edit.h"
#include "ui/dialog_item.h"

namespace tw::aliasdlg {

CPortCtl::CPortCtl()
    : CAliasEditPageT(142, QStringLiteral("Port Number"), alias::Aliases().ports) {}

void CPortCtl::MakeInputs(QBoxLayout& row) {
    port_ = new CDigitEdit(this);
    port_->setObjectName(QStringLiteral("1015"));
    UseEditFont(*port_, 5);
    alias_ = new QLineEdit(this);
    ui::SetControlId(*alias_, kAliasEdit);
    UseEditFont(*alias_, kAliasLength);
    AddLabeled(row, QStringLiteral("Port No"), *port_, 1);
    AddLabeled(row, QStringLiteral("Alias"), *alias_, 3);
}

QStringList CPortCtl::ColumnTitles() const {
    return {QStringLiteral("Port No"), QStringLiteral("Alias")};
}

PortInput CPortCtl::ReadInput() {
    return {AnsiField(port_->text(), 5), AnsiField(alias_->text(), kAliasLength)};
}

void CPortCtl::ShowEntry(const alias::PortAlias& entry) {
    port_->setText(Shown(entry.port.view()));
    alias_->setText(Shown(entry.alias.view()));
}

void CPortCtl::ClearInput() {
    port_->clear();
    alias_->clear();
}

}  // namespace tw::aliasdlg
