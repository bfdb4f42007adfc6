#include "eventui/eventdlg/condition_dialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "eventrules/eventdlg/condition_rules.h"
#include "msgbox/msgbox.h"

namespace tw::eventdlg {

CConditionDlg::CConditionDlg(int templateId, const QString& caption, QWidget* owner)
    : QDialog(owner), templateId_(templateId) {
    setWindowTitle(caption);
}

CConditionDlg::~CConditionDlg() = default;

void CConditionDlg::AddButtons(QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const struct {
        int id;
        const char* text;
    } buttons[] = {{kOkButton, "&OK"}, {kCancelButton, "&Cancel"}, {kResetButton, "&Reset"}};
    for (const auto& button : buttons) {
        auto* push = new QPushButton(QString::fromLatin1(button.text), this);
        push->setObjectName(QString::number(button.id));
        row->addWidget(push);
        if (button.id == kOkButton) {
            push->setDefault(true);
            connect(push, &QPushButton::clicked, this, [this] { OnOK(); });
        } else if (button.id == kCancelButton) {
            connect(push, &QPushButton::clicked, this, &QDialog::reject);
        } else {
            connect(push, &QPushButton::clicked, this, [this] { OnReset(); });
        }
    }
    layout.addLayout(row);
}

bool CConditionDlg::OnOK() {
    if (!ApplyRows()) {
        WarningMessage(kInvalidDataWarning);
        return false;
    }
    accept();
    return true;
}

void CConditionDlg::OnReset() {
    ClearCopy();
    ShowCopy();
}

}  // namespace tw::eventdlg
