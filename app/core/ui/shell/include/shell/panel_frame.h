#pragma once

#include "ui/doc_view.h"

namespace shell {

// The frame of a panel window: no sizing border and no maximise button; when it first shows it
// fits itself to its view, and it stays centred in the main frame's client area until the person
// moves it. It never takes the maximised state.
class CPanelFrame : public ui::CChildFrame {
  public:
    explicit CPanelFrame(QWidget* parent = nullptr);

    // Sized to the view, fixed, and centred in the MDI area.
    void FitAndCentre();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // The fitted, fixed size, taken once.
    QSize Fitted();

    bool fitted_ = false;
};

}  // namespace shell
