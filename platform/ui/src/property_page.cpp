#include "ui/property_sheet.h"

namespace ui {

PropertyPage::PropertyPage(int templateId, const QString& caption)
    : templateId_(templateId), caption_(caption) {}

PropertyPage::~PropertyPage() = default;

bool PropertyPage::OnApply() {
    OnOK();
    return true;
}

}  // namespace ui
