#pragma once

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tw/export.h"
#include "ui/dialog_item.h"
#include "ui/property_sheet.h"

class QLineEdit;

// What the eight filter pages share: controls found by their numbers, a "leaving" check bound
// to the loss of a control's focus, and the warning of invalid input.
namespace tw::filterdlg {

inline constexpr int kInvalidDataWarning = 1102;

// How a control is left: to another control, or by leaving the page (another page, OK). A text
// refused on leaving the page stays as typed: the page stays, with that control focused.
enum class LeaveBy { AnotherControl, ThePage };

class TW_API CFilterPage : public ui::PropertyPage {
  public:
    CFilterPage(int dialogId, const QString& caption);
    ~CFilterPage() override;

  protected:
    // Runs `check` when `widget` loses the focus to another control of the window (not to a
    // popup or another window), and when the page is left or OK is pressed while it has it.
    // The check answers whether it took the text (false: it showed why not).
    void WhenLeft(QWidget& widget, std::function<bool(LeaveBy)> check);

    // The leaving check of the control that has the focus now, if it has one; false when it
    // refused the text, which keeps the page.
    bool LeaveFocusedControl();
    bool OnKillActive() override;

  private:
    struct LeaveCheck {
        QWidget* widget;
        std::function<bool(LeaveBy)> check;
    };
    bool RunLeaveCheck(const LeaveCheck& leave, LeaveBy by);

    std::vector<LeaveCheck> leaveChecks_;
    std::vector<QObject*> focusFilters_;
    bool leaving_ = false;  // a warning box takes the focus while a check runs
};

// Text of a control in the code page of the display texts, cut at `limit` bytes.
TW_API std::string ControlText(const QString& text, int limit);

}  // namespace tw::filterdlg
