#pragma once

#include <cstdint>

#include "filterui/filterdlg/filter_page.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

class QRadioButton;

namespace tw::filterdlg {

// The Frame Type page: five radio buttons, one frame type value.
class TW_API CFrameFilter : public CFilterPage {
  public:
    explicit CFrameFilter(FilterSettings& working);
    ~CFrameFilter() override;

    uint32_t Value() const { return value_; }
    QRadioButton* Radio(uint32_t value) const;
    // A radio button was clicked.
    void Choose(uint32_t value);

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    uint32_t& stored_;
    uint32_t value_ = 0;
};

}  // namespace tw::filterdlg
