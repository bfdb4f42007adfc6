#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "aliasdlg/ansi_field.h"
#include "filterui/searchdlg/search_sheet.h"

namespace tw::searchdlg {

CStringSerch::CStringSerch(CSerch& sheet)
    : PropertyPage(3001, QStringLiteral("String")), owner_(sheet) {}

void CStringSerch::MakeControls() {
    auto* group = new QGroupBox(QStringLiteral("Search what"), this);
    edit_ = new QLineEdit(group);
    edit_->setObjectName(QStringLiteral("1066"));
    edit_->setMaxLength(CSerch::kMaxCharacters);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(edit_);
    inner->addWidget(new QLabel(QStringLiteral("Input string"), group));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}

// The limit counts bytes of the code page, so double-byte characters never overrun the
// caller's 32 bytes.
void CStringSerch::OnOK() {
    const std::string bytes = tw::aliasdlg::AnsiField(edit_->text(), CSerch::kMaxCharacters);
    owner_.stringChars.fill('\0');
    std::copy(bytes.begin(), bytes.end(), owner_.stringChars.begin());
    owner_.stringCount = static_cast<int>(bytes.size());
}

}  // namespace tw::searchdlg
