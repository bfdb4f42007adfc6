#include "settingsui/env_page.h"

#include <QHBoxLayout>

#include "eventui/eventdlg/value_spin.h"
#include "filterui/controls/digit_edit.h"
#include "settingsui/set_env.h"
#include "ui/dialog_item.h"
#include "ui/fonts.h"

CEnvPage::CEnvPage(int dialogId, const QString& caption) : PropertyPage(dialogId, caption) {}

CEnvPage::~CEnvPage() = default;

QWidget* CEnvPage::GetDlgItem(int control) const {
    return ui::DlgItem(*this, control);
}

CSetEnv& CEnvPage::Sheet() const {
    return *static_cast<CSetEnv*>(sheet());
}

SystemSettings& CEnvPage::Settings() const {
    return Sheet().settings();
}

core::CaptureEngine& CEnvPage::Engine() const {
    return Sheet().engine();
}

void CEnvPage::SetControlId(QWidget& widget, int control) {
    widget.setObjectName(QString::number(control));
}

CDigitEdit* CEnvPage::MakeNumberEdit(int control, int limit) {
    auto* edit = new CDigitEdit(this);
    SetControlId(*edit, control);
    edit->setMaxLength(limit);
    edit->setFont(ui::MakeFont("Courier New", 9));
    return edit;
}

QWidget* CEnvPage::MakeSpinEdit(int editControl, int spinControl, int limit, int low, int high) {
    auto* pair = new QWidget(this);
    CDigitEdit* edit = MakeNumberEdit(editControl, limit);
    edit->setParent(pair);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(limit + 2, '0')));
    auto* spin = new tw::eventdlg::CValueSpin(pair);
    SetControlId(*spin, spinControl);
    spin->SetBuddy(edit);
    spin->SetRange(low, high);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    layout->addWidget(spin);
    layout->addStretch(1);
    return pair;
}
