#pragma once

#include <QWidget>

#include "tw/export.h"

class QLineEdit;
class QToolButton;

namespace tw::eventdlg {

// The up-down control beside a number field: each step reads the field, moves one within the
// range (no wrapping) and writes the number back. Field and arrows are one Tab stop, the field:
// Up and Down in it step as the arrows do.
class TW_API CValueSpin : public QWidget {
  public:
    explicit CValueSpin(QWidget* parent = nullptr);
    ~CValueSpin() override;

    void SetBuddy(QLineEdit* buddy);
    void SetRange(int lower, int upper);
    // 10 decimal, 16 hex.
    void SetBase(int base) { base_ = base == 16 ? 16 : 10; }
    int lower() const { return lower_; }
    int upper() const { return upper_; }
    int base() const { return base_; }

    // +1 up, -1 down.
    void Step(int step);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* buddy_ = nullptr;
    int lower_ = 0;
    int upper_ = 100;
    int base_ = 10;
    int position_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace tw::eventdlg
