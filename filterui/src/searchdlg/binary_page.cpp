#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "filterui/controls/hex_byte_edit.h"
#include "filterui/searchdlg/search_sheet.h"
#include "msgbox/msgbox.h"

namespace tw::searchdlg {
namespace {
constexpr int kInvalidData = 1102;
}

CBinarySerch::CBinarySerch(CSerch& sheet)
    : PropertyPage(3000, QStringLiteral("Binary")), owner_(sheet) {}

void CBinarySerch::MakeControls() {
    auto* group = new QGroupBox(QStringLiteral("Search what"), this);
    edit_ = new CHexByteEdit(group);
    edit_->setObjectName(QStringLiteral("1066"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(edit_);
    inner->addWidget(new QLabel(QStringLiteral("Input binary data."), group));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    edit_->Init(CSerch::kMaxBytes);
    edit_->setMinimumSize(edit_->sizeHint());
}

bool CBinarySerch::OnKillActive() {
    if (edit_->IsValid())
        return true;
    WarningMessage(kInvalidData);
    return false;
}

void CBinarySerch::OnOK() {
    owner_.binaryCount = edit_->GetBytes(owner_.binaryBytes.data());
}

}  // namespace tw::searchdlg
