#include "filterrules/controls/ip6_addr_groups.h"

#include <algorithm>
#include <cstdio>

#include "filterrules/controls/key_digits.h"

namespace tw::controls {
namespace {

std::string HexText(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value & 0xFFFF);
    return text;
}

// The group's digits stand right-aligned: digit i of the text is in cell i + (4 - length).
int FirstDigitCell(const Ip6Group& group) {
    return 4 - group.length;
}

}  // namespace

void Ip6AddrGroups::Clear() {
    groups_.fill(Ip6Group{});
    current_ = 0;
}

void Ip6AddrGroups::Commit() {
    Ip6Group& group = cur();
    unsigned value = 0;
    for (char digit : group.text) {
        const int v = HexValue(digit);
        if (v < 0)
            break;
        value = value * 16 + static_cast<unsigned>(v);
    }
    group.value = static_cast<uint16_t>(value);
    // A typed zero group stays filled and shows "0"; text and length always agree.
    if (group.length > 0) {
        group.text = HexText(group.value);
        group.length = static_cast<int>(group.text.size());
    }
    group.caret = std::max(group.caret, FirstDigitCell(group));
}

void Ip6AddrGroups::GetAddress(uint8_t out[16]) {
    Commit();
    for (int g = 0; g < kGroups; ++g) {
        const Ip6Group& item = groups_[static_cast<size_t>(g)];
        const unsigned value = item.length ? item.value : 0;
        out[2 * g] = static_cast<uint8_t>(value >> 8);
        out[2 * g + 1] = static_cast<uint8_t>(value);
    }
}

void Ip6AddrGroups::SetAddress(const uint8_t in[16]) {
    Clear();
    for (int g = 0; g < kGroups; ++g) {
        Ip6Group& item = groups_[static_cast<size_t>(g)];
        item.value = static_cast<uint16_t>(in[2 * g] << 8 | in[2 * g + 1]);
        item.text = HexText(item.value);
        item.length = static_cast<int>(item.text.size());
    }
}

int Ip6AddrGroups::IsEmpty() const {
    for (const Ip6Group& item : groups_) {
        if (item.length != 0)
            return 0;
    }
    return 1;
}

std::string Ip6AddrGroups::shownText(int g) const {
    const Ip6Group& item = group(g);
    if (item.length == 0)
        return {};
    return g == current_ ? item.text : HexText(item.value);
}

void Ip6AddrGroups::Select(int group, int caret) {
    current_ = group;
    cur().caret = caret;
}

void Ip6AddrGroups::TypeDigit(char digit) {
    Ip6Group& group = cur();
    if (group.length >= 4) {
        if (beep)
            beep();
        return;
    }
    group.text.push_back(digit);
    ++group.length;
    group.caret = 4;
    if (group.length == 4) {
        Commit();
        if (current_ < kGroups - 1)
            ++current_;
    }
}

// Only a digit really right of the caret goes; left of the first digit there is none.
void Ip6AddrGroups::DeleteRightOfCaret() {
    Ip6Group& group = cur();
    if (group.caret >= 4 || group.length == 0)
        return;
    const int index = group.caret - FirstDigitCell(group);
    if (index < 0)
        return;
    group.text.erase(static_cast<size_t>(index), 1);
    --group.length;
    ++group.caret;
}

void Ip6AddrGroups::Backspace() {
    for (;;) {
        Ip6Group& group = cur();
        const int index = group.caret - 1 - FirstDigitCell(group);
        if (group.length > 0 && index >= 0 && index < group.length) {
            group.text.erase(static_cast<size_t>(index), 1);
            --group.length;
            return;
        }
        if (current_ == 0)
            return;
        Commit();
        --current_;
        if (cur().length == 0)
            return;
    }
}

void Ip6AddrGroups::MoveLeft() {
    Ip6Group& group = cur();
    if (group.caret > FirstDigitCell(group)) {
        --group.caret;
    } else if (current_ > 0) {
        Commit();
        --current_;
    }
}

void Ip6AddrGroups::MoveRight() {
    Ip6Group& group = cur();
    if (group.caret < 4) {
        ++group.caret;
    } else if (current_ < kGroups - 1) {
        Commit();
        ++current_;
    }
}

void Ip6AddrGroups::Click(int cell) {
    if (cell < 0 || cell >= kCells)
        return;
    Commit();
    Select(cell / 5, cell % 5);
}

bool Ip6AddrGroups::KeyDown(int virtualKey) {
    if (char digit = DigitOfKey(virtualKey)) {
        TypeDigit(digit);
        return true;
    }
    switch (virtualKey) {
        case ui::VK_SPACE:
        case ui::VK_DELETE:
            DeleteRightOfCaret();
            return true;
        case ui::VK_BACK:
            Backspace();
            return true;
        case ui::VK_LEFT:
        case ui::VK_UP:
            MoveLeft();
            return true;
        case ui::VK_RIGHT:
        case ui::VK_DOWN:
            MoveRight();
            return true;
        case ui::VK_HOME:
            Commit();
            Select(0, 0);
            return true;
        case ui::VK_END:
            Commit();
            Select(kGroups - 1, 4);
            return true;
        default:
            return false;  // Insert, keypad operators and the rest
    }
}

}  // namespace tw::controls
