#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw/export.h"

// The rules of CHexByteEdit: a fixed number of bytes as hex digit cells, two a byte, each a
// digit '0'-'9'/'A'-'F' or '.' for empty, and a caret on one cell.
namespace tw::controls {

class TW_API HexByteCells {
  public:
    static constexpr int kMaxBytes = 16;  // one row of at most 32 cells

    // Allocates 2N empty cells and N zero bytes; N is kept within 1..16.
    void Init(int byteCount);

    int byteCount() const { return static_cast<int>(bytes_.size()); }
    int cellCount() const { return static_cast<int>(cells_.size()); }
    const std::string& cells() const { return cells_; }
    int caret() const { return caret_; }
    // A click on a cell.
    void SetCaret(int cell);

    // One key-down by virtual key; true when the key is one of the control's (redraw).
    bool KeyDown(int virtualKey);

    // Converts the cells into the bytes, copies all N to `out` and returns the number of bytes
    // before the first empty cell (N when none is empty).
    int GetBytes(uint8_t* out);
    // 1 when every byte has both digits or neither and no digit follows the first empty cell.
    int IsValid() const;
    // Copies min(N, len) bytes in, then writes all 2N cells from the N bytes.
    void SetBytes(const uint8_t* src, int len);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    void DeleteCell(int cell);
    void Type(char cell);

    std::string cells_;
    std::vector<uint8_t> bytes_;
    int caret_ = 0;
};

}  // namespace tw::controls
