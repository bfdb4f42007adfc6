#pragma once

#include <QDialog>
#include <QString>

#include "tw/export.h"
#include "ui/dialog_item.h"

class QBoxLayout;

namespace tw::eventdlg {

// The control numbers of a condition row with an indication and an event-counter list.
struct CounterRowIds {
    int check, edit, spin, indication, counter;
};
// The control numbers of a condition row with a base list.
struct BaseRowIds {
    int check, edit, spin, base;
};

// What the three condition dialogs share: controls found by their numbers, and OK, Cancel and
// Reset. OK reads the rows into the dialog's own copy, or warns (1102) and stays open; Reset
// clears the copy and shows it. The caller takes the copy only after OK.
class TW_API CConditionDlg : public QDialog {
  public:
    // Control ids.
    enum Control : int {
        kOkButton = 1,
        kCancelButton = 2,
        kResetButton = 1038,
    };

    ~CConditionDlg() override;

    int templateId() const { return templateId_; }

    // What the buttons do; OnOK returns false when it refused.
    bool OnOK();
    void OnReset();

  protected:
    CConditionDlg(int templateId, const QString& caption, QWidget* owner);

    // The row of OK, Cancel and Reset under the dialog's groups.
    void AddButtons(QBoxLayout& layout);

    // Rows into the copy; false when a row is refused and nothing was written.
    virtual bool ApplyRows() = 0;
    virtual void ClearCopy() = 0;
    // The copy into the rows.
    virtual void ShowCopy() = 0;

  private:
    int templateId_;
};

}  // namespace tw::eventdlg
