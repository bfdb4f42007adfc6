#include "eventui/sendpack/pack_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "eventrules/sendpack/number_text.h"
#include "eventui/sendpack/page_flow.h"
#include "eventui/sendpack/spack_sheet.h"
#include "filterui/controls/digit_edit.h"
#include "msgbox/msgbox.h"
#include "ui/dialog_item.h"

using namespace eventui::sendpack;

CPackPage::CPackPage(int dialogId, const QString& caption) : PropertyPage(dialogId, caption) {}

CPackPage::~CPackPage() = default;

CSpackSheet* CPackPage::PackSheet() const {
    return static_cast<CSpackSheet*>(sheet());
}

SendPacketParams& CPackPage::Params() const {
    return PackSheet()->params();
}

CDigitEdit* CPackPage::MakeNumberEdit(int control, int limit, bool hex, const QString& text) {
    auto* edit = new CDigitEdit(this);
    ui::SetControlId(*edit, control);
    edit->SetHexFlag(hex ? 1 : 0);
    edit->setMaxLength(limit);
    edit->setText(text);
    // Wide enough for its longest value and a caret, not for the whole cell.
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QSize digits(edit->fontMetrics().horizontalAdvance(QString(limit + 2, hex ? 'D' : '0')),
                       edit->fontMetrics().height());
    edit->setMaximumWidth(std::max(
        edit->minimumSizeHint().width(),
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, digits, edit).width()));
    return edit;
}

QLabel* CPackPage::MakeFixedText(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

void CPackPage::AddRow(QGridLayout& grid, const QString& label, QWidget* control,
                       const QString& note) {
    const int row = grid.rowCount();
    grid.addWidget(new QLabel(label, grid.parentWidget()), row, 0);
    grid.addWidget(control, row, 1);
    if (!note.isEmpty())
        grid.addWidget(new QLabel(note, grid.parentWidget()), row, 2);
}

bool CPackPage::OnSetActive() {
    sheet()->SetWizardButtons(PageButtons(templateId()));
    EnterPage();
    return true;
}

int CPackPage::OnWizardBack() {
    return PageBack(templateId(), Params().kind);
}

int CPackPage::OnWizardNext() {
    if (const PageCheck check = StorePage(); !check) {
        Refuse(check);
        return -1;
    }
    return PageNext(templateId(), Params().kind);
}

bool CPackPage::OnWizardFinish() {
    if (const PageCheck check = StorePage(); !check) {
        Refuse(check);
        return false;
    }
    return true;
}

void CPackPage::Refuse(const PageCheck& check) {
    WarningMessage(kInvalidDataWarning);
    if (QWidget* box = ui::DlgItem(*this, check.refusedControl)) {
        box->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->selectAll();
    }
}
