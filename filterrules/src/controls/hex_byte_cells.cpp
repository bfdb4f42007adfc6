#include "filterrules/controls/hex_byte_cells.h"

#include <algorithm>

#include "filterrules/controls/key_digits.h"

namespace tw::controls {

void HexByteCells::Init(int byteCount) {
    const int count = std::clamp(byteCount, 1, kMaxBytes);
    cells_.assign(static_cast<size_t>(count) * 2, '.');
    bytes_.assign(static_cast<size_t>(count), 0);
    caret_ = 0;
}

void HexByteCells::SetCaret(int cell) {
    if (cell >= 0 && cell < cellCount())
        caret_ = cell;
}

void HexByteCells::DeleteCell(int cell) {
    cells_.erase(static_cast<size_t>(cell), 1);
    cells_.push_back('.');
}

// Typing on the last cell overwrites it; the caret stays there.
void HexByteCells::Type(char cell) {
    cells_[static_cast<size_t>(caret_)] = cell;
    if (caret_ < cellCount() - 1)
        ++caret_;
}

bool HexByteCells::KeyDown(int virtualKey) {
    if (cells_.empty())
        return false;
    const int last = cellCount() - 1;
    if (char digit = DigitOfKey(virtualKey)) {
        Type(digit);
        return true;
    }
    switch (virtualKey) {
        case ui::VK_SPACE:
            Type('.');
            return true;
        case ui::VK_BACK:
            if (caret_ > 0)
                DeleteCell(--caret_);
            return true;
        case ui::VK_DELETE:
            DeleteCell(caret_);
            return true;
        case ui::VK_INSERT:
            cells_.insert(static_cast<size_t>(caret_), 1, '.');
            cells_.pop_back();
            return true;
        case ui::VK_LEFT:
        case ui::VK_UP:
            if (caret_ > 0)
                --caret_;
            return true;
        case ui::VK_RIGHT:
        case ui::VK_DOWN:
            if (caret_ < last)
                ++caret_;
            return true;
        case ui::VK_HOME:
            caret_ = 0;
            return true;
        case ui::VK_END:
            caret_ = last;
            return true;
        default:
            return false;
    }
}

int HexByteCells::GetBytes(uint8_t* out) {
    for (int b = 0; b < byteCount(); ++b) {
        const char high = cells_[static_cast<size_t>(2 * b)];
        const char low = cells_[static_cast<size_t>(2 * b + 1)];
        bytes_[static_cast<size_t>(b)] = high == '.' ? 0 : CellPairValue(high, low);
    }
    if (out)
        std::copy(bytes_.begin(), bytes_.end(), out);
    const size_t firstEmpty = cells_.find('.');
    return firstEmpty == std::string::npos ? byteCount() : static_cast<int>(firstEmpty / 2);
}

int HexByteCells::IsValid() const {
    bool emptySeen = false;
    for (size_t cell = 0; cell < cells_.size(); cell += 2) {
        const bool high = cells_[cell] != '.';
        const bool low = cells_[cell + 1] != '.';
        if (high != low)
            return 0;
        if (high && emptySeen)
            return 0;
        if (!high)
            emptySeen = true;
    }
    return 1;
}

void HexByteCells::SetBytes(const uint8_t* src, int len) {
    const int count = src ? std::clamp(len, 0, byteCount()) : 0;
    std::copy(src, src + count, bytes_.begin());
    for (int b = 0; b < byteCount(); ++b) {
        cells_[static_cast<size_t>(2 * b)] = HexDigitOf(bytes_[static_cast<size_t>(b)] >> 4);
        cells_[static_cast<size_t>(2 * b + 1)] = HexDigitOf(bytes_[static_cast<size_t>(b)]);
    }
}

}  // namespace tw::controls
