#pragma once

#include <QString>

#include "eventrules/sendpack/page_check.h"
#include "eventui/frame_builders.h"
#include "tw/export.h"
#include "ui/dialog_item.h"
#include "ui/property_sheet.h"

class CDigitEdit;
class QGridLayout;
class QLabel;

class CSpackSheet;

// What the nine wizard pages share: controls found by their numbers, the parameter record of
// the sheet, the buttons and Back/Next answers of the page flow, and the refusal warning.
class TW_API CPackPage : public ui::PropertyPage {
  public:
    CPackPage(int dialogId, const QString& caption);
    ~CPackPage() override;

  protected:
    CSpackSheet* PackSheet() const;
    SendPacketParams& Params() const;

    // A digit-only edit holding at most `limit` characters.
    CDigitEdit* MakeNumberEdit(int control, int limit, bool hex, const QString& text);
    // A box that shows a fixed value.
    QLabel* MakeFixedText(const QString& text);
    // A row of a grid: the label, the control and an optional note after it.
    static void AddRow(QGridLayout& grid, const QString& label, QWidget* control,
                       const QString& note = {});

    // The page has become active (after the buttons are set).
    virtual void EnterPage() {}
    // Next or Finish: the page's values go into the parameters, or the first refused box.
    virtual eventui::sendpack::PageCheck StorePage() { return {}; }

    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

  private:
    // The warning, then the caret in the refused box.
    void Refuse(const eventui::sendpack::PageCheck& check);
};
