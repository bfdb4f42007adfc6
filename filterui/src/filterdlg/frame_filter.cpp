#include "filterui/filterdlg/frame_filter.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "filterrules/filterdlg/frame_type_rules.h"
#include "ui/dialog_item.h"

namespace tw::filterdlg {

CFrameFilter::CFrameFilter(FilterSettings& working)
    : CFilterPage(156, QStringLiteral("Frame Type")), stored_(working.frameType) {}

CFrameFilter::~CFrameFilter() = default;

QRadioButton* CFrameFilter::Radio(uint32_t value) const {
    for (const FrameTypeChoice& choice : kFrameTypeChoices) {
        if (choice.value == value)
            return ui::DlgItem<QRadioButton>(*this, choice.control);
    }
    return nullptr;
}

void CFrameFilter::MakeControls() {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Configuration"), this);
    auto* column = new QVBoxLayout(group);
    for (const FrameTypeChoice& choice : kFrameTypeChoices) {
        auto* radio = new QRadioButton(QString::fromLatin1(choice.label), group);
        ui::SetControlId(*radio, choice.control);
        column->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this,
                [this, value = choice.value] { Choose(value); });
    }
    layout->addWidget(group);
    layout->addStretch(1);
}

void CFrameFilter::OnInitDialog() {
    value_ = stored_;
    Radio(CheckedFrameType(value_))->setChecked(true);
}

void CFrameFilter::Choose(uint32_t value) {
    if (QRadioButton* radio = Radio(value))
        radio->setChecked(true);
    if (!FrameTypeClickChanges(value_, value))
        return;
    value_ = value;
    SetModified();
}

bool CFrameFilter::OnApply() {
    if (IsModified())
        stored_ = value_;
    return true;
}

}  // namespace tw::filterdlg
