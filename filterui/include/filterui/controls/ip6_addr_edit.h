#pragma once

#include <QFrame>
#include <cstdint>
#include <memory>

#include "filterrules/controls/ip6_addr_groups.h"
#include "tw/export.h"

namespace tw::controls {
struct CellFont;
}

// One IPv6 address typed as eight groups. The rules are Ip6AddrGroups'; this widget draws them
// and hands it the keys, clicks and focus changes.
class TW_API CIp6AddrEdit : public QFrame {
  public:
    explicit CIp6AddrEdit(QWidget* parent = nullptr);
    ~CIp6AddrEdit() override;

    void Init();
    void Clear() { groups_.Clear(); }
    void GetAddress(uint8_t out[16]) { groups_.GetAddress(out); }
    void SetAddress(const uint8_t in[16]);
    int IsEmpty() const { return groups_.IsEmpty(); }
    void Reset();

    tw::controls::Ip6AddrGroups& groups() { return groups_; }
    // Client x of the left edge of cell 0..39.
    int CellLeft(int cell) const;

    QSize sizeHint() const override;
    // Every cell is always shown whole.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    tw::controls::Ip6AddrGroups groups_;
    std::unique_ptr<tw::controls::CellFont> font_;
};
