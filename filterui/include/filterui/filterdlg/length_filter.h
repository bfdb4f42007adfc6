#pragma once

#include <QFont>
#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>

#include "filterrules/filterdlg/size_rules.h"
#include "filterui/filterdlg/filter_page.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace tw::filterdlg {

// The bar between a range's edits: the part from the minimum to the maximum in dark blue on
// white, and the count of sizes in it.
class TW_API CFrameSizeBar : public QFrame {
  public:
    explicit CFrameSizeBar(QWidget* parent = nullptr);
    ~CFrameSizeBar() override;

    void SetRange(int minSize, int maxSize);
    int minSize() const { return minSize_; }
    int maxSize() const { return maxSize_; }
    int charWidth() const { return charWidth_; }
    int lineHeight() const { return lineHeight_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int minSize_ = kMinFrameSize;
    int maxSize_ = kMaxFrameSize;
    QFont font_;
    int charWidth_ = 8;
    int lineHeight_ = 14;
};

// An up-down spin button beside an edit: it holds a position and reports each step with the
// position it stepped from. Edit and arrows are one Tab stop, the edit: Up and Down in it step.
class TW_API CSizeSpin : public QWidget {
  public:
    explicit CSizeSpin(QWidget* parent = nullptr);
    ~CSizeSpin() override;

    void SetBuddy(QLineEdit* buddy);

    void SetPosition(int position) { position_ = position; }
    int position() const { return position_; }
    std::function<void(int position, int step)> onStep;

    // The arrow buttons: +1 up, -1 down.
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Step(int step);

    QLineEdit* buddy_ = nullptr;
    int position_ = kMinFrameSize;
    QToolButton* up_;
    QToolButton* down_;
};

class TW_API CLengthFilter : public CFilterPage {
  public:
    static constexpr int kRanges = 2;

    enum Control : int {
        kRange1MinSlider = 1000,
        kRange1MaxSlider = 1001,
        kRange2MinSlider = 1002,
        kRange2MaxSlider = 1003,
        kRange1Bar = 1005,
        kRange1MinEdit = 1006,
        kRange1MaxEdit = 1007,
        kRange1MinSpin = 1008,
        kRange1MaxSpin = 1009,
        kRange2MinEdit = 1010,
        kRange2MinSpin = 1011,
        kRange2MaxEdit = 1012,
        kRange2MaxSpin = 1013,
        kRange2Bar = 1014,
        kRange1OnOff = 1170,
        kRange2OnOff = 1171,
    };
    struct RangeControls {
        Control minSlider, maxSlider, minEdit, minSpin, maxEdit, maxSpin, bar, onOff;
    };
    static constexpr std::array<RangeControls, kRanges> kControls{{
        {kRange1MinSlider, kRange1MaxSlider, kRange1MinEdit, kRange1MinSpin, kRange1MaxEdit,
         kRange1MaxSpin, kRange1Bar, kRange1OnOff},
        {kRange2MinSlider, kRange2MaxSlider, kRange2MinEdit, kRange2MinSpin, kRange2MaxEdit,
         kRange2MaxSpin, kRange2Bar, kRange2OnOff},
    }};

    explicit CLengthFilter(FilterSettings& working);
    ~CLengthFilter() override;

    const SizeRangeState& Range(int range) const { return ranges_[static_cast<size_t>(range)]; }
    CFrameSizeBar* Bar(int range) const;

    // What the controls do, callable as the widgets call them.
    void MoveMinimum(int range, int position);
    void MoveMaximum(int range, int position);
    void StepMinimum(int range, int position, int step);
    void StepMaximum(int range, int position, int step);
    bool LeaveMinimumEdit(int range, LeaveBy by = LeaveBy::AnotherControl);
    bool LeaveMaximumEdit(int range, LeaveBy by = LeaveBy::AnotherControl);
    void ToggleRange(int range);

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    QWidget* MakeRange(int range);
    void Changed(int range, const SizeRangeState& state);
    // A typed size: shown on the bar, or refused with the warning.
    bool TakeTyped(int range, const SizeEditResult& result, LeaveBy by);
    void ShowRange(int range);

    SizeRange (&stored_)[kRanges];
    std::array<SizeRangeState, kRanges> ranges_{};
};

}  // namespace tw::filterdlg
