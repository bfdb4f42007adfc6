#pragma once

#include <QString>

#include "core/settings.h"
#include "ui/property_sheet.h"

class CDigitEdit;
class CSetEnv;
class QWidget;

namespace core {
class CaptureEngine;
}

// What the three pages share: controls found by their numbers, the sheet's settings and the
// engine.
class CEnvPage : public ui::PropertyPage {
  public:
    CEnvPage(int dialogId, const QString& caption);
    ~CEnvPage() override;

    // The control with this number, or nullptr before the page is made.
    QWidget* GetDlgItem(int control) const;
    template <typename Widget>
    Widget* Item(int control) const {
        return dynamic_cast<Widget*>(GetDlgItem(control));
    }

  protected:
    CSetEnv& Sheet() const;
    SystemSettings& Settings() const;
    core::CaptureEngine& Engine() const;

    static void SetControlId(QWidget& widget, int control);
    // A decimal digit edit of at most `limit` characters.
    CDigitEdit* MakeNumberEdit(int control, int limit);
    // A number edit with its up/down control, which steps inside [low, high]; the edit and the
    // control side by side in the returned widget.
    QWidget* MakeSpinEdit(int editControl, int spinControl, int limit, int low, int high);
};
