#pragma once

#include "filterrules/filterdlg/protocol_rules.h"
#include "filterui/filterdlg/filter_page.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tw::filterdlg {

// The Protocol page: 23 boxes over the protocol selection block and the user-defined protocol.
class TW_API CProtocolFilter : public CFilterPage {
  public:
    // Control ids.
    enum Control : int {
        kNameCombo = 1005,
        kTypeEdit = 1010,
        kSsapEdit = 1011,
        kDsapEdit = 1012,
    };

    explicit CProtocolFilter(FilterSettings& working);
    ~CProtocolFilter() override;

    QCheckBox* Box(int control) const;
    QComboBox* NameCombo() const;
    QLineEdit* TypeEdit() const;
    QLineEdit* DsapEdit() const;
    QLineEdit* SsapEdit() const;

    // What the controls do, callable as the widgets call them.
    void ClickBox(int index, bool checked);
    void ChooseAlias(const QString& name);
    bool LeaveTypeEdit(LeaveBy by = LeaveBy::AnotherControl);
    bool LeaveDsapEdit(LeaveBy by = LeaveBy::AnotherControl);
    bool LeaveSsapEdit(LeaveBy by = LeaveBy::AnotherControl);

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    QWidget* MakeUserBox();
    void EnableUserControls(bool enabled);
    bool LeaveHex(QLineEdit* edit, int maxChars, unsigned& held, LeaveBy by);
    UserProtocolTexts TextsFromControls() const;
    bool UserDefChecked() const;

    ProtocolSelection& stored_;
    ProtocolSelection block_{};
    ProtocolBoxStates states_{};
    unsigned type_ = 0;
    unsigned dsap_ = 0;
    unsigned ssap_ = 0;
};

}  // namespace tw::filterdlg
