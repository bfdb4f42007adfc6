#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "controls_app.h"
#include "filterui/controls/ip6_addr_edit.h"
#include "win/system.h"
#include "win/virtual_keys.h"

namespace {

using tw::controls::Ip6AddrGroups;

std::vector<std::pair<win::DWORD, win::DWORD>> g_beeps;
void RecordBeep(win::DWORD frequency, win::DWORD duration) {
    g_beeps.emplace_back(frequency, duration);
}
using Address = std::array<uint8_t, 16>;

Address AddressOf(Ip6AddrGroups& groups) {
    Address out;
    out.fill(0xEE);
    groups.GetAddress(out.data());
    return out;
}

void Type(Ip6AddrGroups& groups, const char* keys) {
    // Virtual keys of letters are their upper-case characters.
    for (const char* p = keys; *p; ++p)
        groups.KeyDown(std::toupper(static_cast<unsigned char>(*p)));
}

TEST(Ip6AddrEdit, TypedDigitsFillTheGroups) {
    EnsureControlsApp();
    CIp6AddrEdit edit;
    edit.resize(edit.sizeHint());
    edit.Init();
    edit.show();
    edit.setFocus();
    EXPECT_EQ(edit.IsEmpty(), 1);
    QTest::keyClicks(&edit, "20010db8");
    EXPECT_EQ(edit.groups().current(), 2);
    EXPECT_EQ(edit.groups().shownText(0), "2001");
    EXPECT_EQ(edit.groups().shownText(1), "DB8");
    EXPECT_EQ(edit.groups().group(1).length, 3);
    const Address expected{0x20, 0x01, 0x0D, 0xB8};
    EXPECT_EQ(AddressOf(edit.groups()), expected);
    EXPECT_EQ(edit.IsEmpty(), 0);

    // Clicking into group 5 commits the group being typed.
    QTest::keyClicks(&edit, "7");
    QTest::mouseClick(&edit, Qt::LeftButton, {},
                      QPoint(edit.contentsRect().left() + edit.CellLeft(26) + 1, 5));
    EXPECT_EQ(edit.groups().current(), 5);
    EXPECT_EQ(edit.groups().group(2).value, 7);
    // A fifth digit in the last, full group beeps at 400 Hz for 100 ms.
    const win::BeepHandler previous = win::SetBeepHandler(RecordBeep);
    g_beeps.clear();
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, "ffff1");
    win::SetBeepHandler(previous);
    EXPECT_EQ(edit.groups().shownText(7), "FFFF");
    EXPECT_EQ(g_beeps, (std::vector<std::pair<win::DWORD, win::DWORD>>{{400, 100}}));

    edit.Reset();
    EXPECT_EQ(edit.IsEmpty(), 1);
}

TEST(Ip6AddrEdit, AZeroGroupCountsAsFilled) {
    Ip6AddrGroups groups;
    groups.KeyDown(ui::VK_END);
    Type(groups, "0");
    EXPECT_EQ(groups.IsEmpty(), 0);
    EXPECT_EQ(AddressOf(groups), Address{});

    // "0000" becomes "0" with a length that matches its text.
    Ip6AddrGroups zeros;
    Type(zeros, "0000");
    EXPECT_EQ(zeros.current(), 1);
    EXPECT_EQ(zeros.group(0).text, "0");
    EXPECT_EQ(zeros.group(0).length, 1);
    zeros.KeyDown(ui::VK_LEFT);  // back into group 0
    zeros.KeyDown(ui::VK_HOME);
    zeros.KeyDown(ui::VK_DELETE);  // caret left of the digit: nothing to remove
    EXPECT_EQ(zeros.group(0).length, 1);
    zeros.KeyDown(ui::VK_RIGHT);
    zeros.KeyDown(ui::VK_RIGHT);
    zeros.KeyDown(ui::VK_RIGHT);
    zeros.KeyDown(ui::VK_DELETE);  // on the digit
    EXPECT_EQ(zeros.group(0).length, 0);
    EXPECT_EQ(zeros.IsEmpty(), 1);
}

TEST(Ip6AddrEdit, DeletingLeftOfTheFirstDigitNeverReachesBeforeTheText) {
    Ip6AddrGroups groups;
    Type(groups, "5");
    for (int cell = 0; cell < 4; ++cell) {
        groups.Click(cell);
        groups.KeyDown(ui::VK_DELETE);
        groups.KeyDown(ui::VK_SPACE);
    }
    EXPECT_EQ(groups.group(0).text, "");  // the digit in cell 3 went, nothing else happened
    EXPECT_EQ(groups.group(0).length, 0);
}

TEST(Ip6AddrEdit, GetAddressCommitsTheGroupBeingTyped) {
    Ip6AddrGroups groups;
    Type(groups, "00a");
    EXPECT_EQ(groups.group(0).text, "00A");
    Address out{};
    groups.GetAddress(out.data());
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x0A);
    EXPECT_EQ(groups.group(0).text, "A");
    EXPECT_EQ(groups.group(0).caret, 4);
}

TEST(Ip6AddrEdit, SetAddressShowsEveryGroupAndAFullGroupBeeps) {
    Ip6AddrGroups groups;
    int beeps = 0;
    groups.beep = [&] { ++beeps; };
    Address loopback{};
    loopback[15] = 1;
    groups.SetAddress(loopback.data());
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(groups.shownText(g), "0") << g;
    EXPECT_EQ(groups.shownText(7), "1");

    Address full;
    full.fill(0xFF);
    groups.SetAddress(full.data());
    groups.KeyDown('1');
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(AddressOf(groups), full);
    groups.KeyDown(ui::VK_INSERT);
    groups.KeyDown(ui::VK_ADD);
    EXPECT_EQ(AddressOf(groups), full);
}

TEST(Ip6AddrEdit, BackspaceAndArrowsCrossGroups) {
    Ip6AddrGroups groups;
    Type(groups, "abcd12");
    EXPECT_EQ(groups.current(), 1);
    groups.KeyDown(ui::VK_BACK);
    groups.KeyDown(ui::VK_BACK);
    EXPECT_EQ(groups.group(1).length, 0);
    groups.KeyDown(ui::VK_BACK);  // empty group: on into group 0, whose last digit goes
    EXPECT_EQ(groups.current(), 0);
    EXPECT_EQ(groups.group(0).text, "ABC");
    groups.KeyDown(ui::VK_RIGHT);  // caret at 4: on to group 1
    EXPECT_EQ(groups.current(), 1);
    groups.KeyDown(ui::VK_END);
    EXPECT_EQ(groups.current(), 7);
    EXPECT_EQ(groups.caretCell(), 39);
    groups.KeyDown(ui::VK_RIGHT);
    EXPECT_EQ(groups.current(), 7);
    groups.KeyDown(ui::VK_HOME);
    groups.KeyDown(ui::VK_LEFT);
    EXPECT_EQ(groups.current(), 0);
    EXPECT_EQ(groups.group(0).value, 0xABC);
}

}  // namespace
