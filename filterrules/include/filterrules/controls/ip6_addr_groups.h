#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tw/export.h"

// The rules of CIp6AddrEdit: eight groups of up to four hex digits, typed right-aligned, one
// group current at a time. The control shows 39 cells; group g owns cells 5g..5g+3 and every
// fifth cell holds ':'.
namespace tw::controls {

struct Ip6Group {
    uint16_t value = 0;
    int caret = 4;     // 0..4 inside the group's cells, 4 = after the last
    std::string text;  // up to 4 hex digits as typed, always `length` characters
    int length = 0;    // 0 = empty group
};

class TW_API Ip6AddrGroups {
  public:
    static constexpr int kGroups = 8;
    static constexpr int kCells = 40;  // 39 shown, and the place after the last

    Ip6AddrGroups() { Clear(); }

    void Clear();
    // Commits the group being typed, then writes the 16 bytes (empty groups give 0).
    void GetAddress(uint8_t out[16]);
    void SetAddress(const uint8_t in[16]);
    int IsEmpty() const;

    // One key-down by virtual key; true when the key is one of the control's (redraw).
    bool KeyDown(int virtualKey);
    // A click on cell 0..39: commit, then that cell's group and place.
    void Click(int cell);
    // The current group is read into its value (on leaving it, and on losing the focus).
    void Commit();

    int current() const { return current_; }
    const Ip6Group& group(int g) const { return groups_[static_cast<size_t>(g)]; }
    // What the group shows: the typed text for the current group, the value for the others.
    std::string shownText(int g) const;
    // The cell the caret stands before.
    int caretCell() const { return 5 * current_ + groups_[static_cast<size_t>(current_)].caret; }

    // Sounded when a fifth digit is typed into a full group.
    std::function<void()> beep;

  private:
    Ip6Group& cur() { return groups_[static_cast<size_t>(current_)]; }
    void TypeDigit(char digit);
    void DeleteRightOfCaret();
    void Backspace();
    void MoveLeft();
    void MoveRight();
    void Select(int group, int caret);

    std::array<Ip6Group, kGroups> groups_;
    int current_ = 0;
};

}  // namespace tw::controls
