#pragma once

#include "filterrules/filterdlg/pattern_rules.h"
#include "filterui/filterdlg/filter_page.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

class CPacketEdit;
class QPushButton;
class QScrollBar;

namespace tw::filterdlg {

// The Pattern Match page: the hex editor in pattern mode, its scroll bar, "&Clear", "&Open",
// "&Save" and the on/off button.
class TW_API CPatternFilter : public CFilterPage {
  public:
    // Control ids.
    enum Control : int {
        kEditor = 1002,
        kScrollBar = 1147,
        kClearButton = 1144,
        kOpenButton = 1145,
        kSaveButton = 1146,
        kOnOffButton = 1169,
    };
    static constexpr int kEditorRows = 16;

    explicit CPatternFilter(FilterSettings& working);
    ~CPatternFilter() override;

    int IsOn() const { return part_.on; }
    CPacketEdit* Editor() const;
    QScrollBar* ScrollBar() const;
    QPushButton* Button(int control) const;

    // What the buttons do, callable as the widgets call them.
    void ClickClear();
    void ClickOpen();
    void ClickSave();
    void ClickOnOff();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    void ScrollAction(int action);
    void ShowState();

    FilterSettings& working_;
    PatternPart part_;
};

}  // namespace tw::filterdlg
