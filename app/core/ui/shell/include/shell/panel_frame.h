#pragma once

#include "ui/doc_view.h"

namespace shell {

// The frame of a panel window: no sizing border and no maximise button; when it first shows it
// fits itself to its view and centres itself in the main frame's client area.
class CPanelFrame : public ui::CChildFrame {
  public:
    explicit CPanelFrame(QWidget* parent = nullptr);

    // Sized to the view, fixed, and centred in the MDI area.
    void FitAndCentre();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool placed_ = false;
};

}  // namespace shell
