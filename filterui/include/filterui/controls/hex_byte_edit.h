#pragma once

#include <QFrame>
#include <cstdint>
#include <memory>

#include "filterrules/controls/hex_byte_cells.h"
#include "tw/export.h"

namespace tw::controls {
struct CellFont;
}

// A fixed number of bytes typed as hex digit cells (MAC addresses, search bytes). The rules
// are HexByteCells'; this widget draws them and hands it the keys and clicks.
class TW_API CHexByteEdit : public QFrame {
  public:
    explicit CHexByteEdit(QWidget* parent = nullptr);
    ~CHexByteEdit() override;

    // Called by the owning dialog once the control is in place: N bytes, all cells empty.
    void Init(int byteCount);
    int GetBytes(uint8_t* out) { return cells_.GetBytes(out); }
    int IsValid() const { return cells_.IsValid(); }
    void SetBytes(const uint8_t* src, int len);

    tw::controls::HexByteCells& cells() { return cells_; }
    const tw::controls::HexByteCells& cells() const { return cells_; }
    // Client x of a cell's digit.
    int CellX(int cell) const;

    QSize sizeHint() const override;
    // Every cell is always shown whole.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    int LeftMargin() const;

    tw::controls::HexByteCells cells_;
    std::unique_ptr<tw::controls::CellFont> font_;
};
