#pragma once

#include <cstdint>

#include "win/virtual_keys.h"

// What the controls' key tables share: which keys type a hex digit, and how two cells read.
namespace tw::controls {

// The upper-case digit a key types ('0'-'9', 'A'-'F', keypad 0-9), or 0.
inline char DigitOfKey(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<char>(virtualKey);
    if (virtualKey >= 'A' && virtualKey <= 'F')
        return static_cast<char>(virtualKey);
    if (virtualKey >= ui::VK_NUMPAD0 && virtualKey <= ui::VK_NUMPAD9)
        return static_cast<char>('0' + (virtualKey - ui::VK_NUMPAD0));
    return 0;
}

inline int HexValue(char cell) {
    if (cell >= '0' && cell <= '9')
        return cell - '0';
    if (cell >= 'A' && cell <= 'F')
        return cell - 'A' + 10;
    if (cell >= 'a' && cell <= 'f')
        return cell - 'a' + 10;
    return -1;
}

// Two cells read as hex text up to the first cell that is not a digit: "A." is 0x0A, ".5" is 0.
inline uint8_t CellPairValue(char high, char low) {
    const int h = HexValue(high);
    if (h < 0)
        return 0;
    const int l = HexValue(low);
    return static_cast<uint8_t>(l < 0 ? h : h * 16 + l);
}

inline char HexDigitOf(unsigned value) {
    return "0123456789ABCDEF"[value & 0xF];
}

}  // namespace tw::controls
