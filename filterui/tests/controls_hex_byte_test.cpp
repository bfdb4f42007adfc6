#include <gtest/gtest.h>

#include <QTest>
#include <array>

#include "controls_app.h"
#include "filterui/controls/hex_byte_edit.h"
#include "win/virtual_keys.h"

namespace {

using tw::controls::HexByteCells;

struct AppFirst {
    AppFirst() { EnsureControlsApp(); }
};

struct HexEdit : AppFirst {
    explicit HexEdit(int bytes) {
        edit.resize(edit.sizeHint().width() + 40, edit.sizeHint().height());
        edit.Init(bytes);
        edit.show();
        edit.setFocus();
    }
    CHexByteEdit edit;
};

TEST(HexByteEdit, TypedCellsGiveTheBytesBeforeTheFirstEmptyCell) {
    HexEdit h(16);
    QTest::keyClicks(&h.edit, "0a1b2");
    EXPECT_EQ(h.edit.cells().cells().substr(0, 6), "0A1B2.");
    std::array<uint8_t, 16> bytes;
    bytes.fill(0xEE);
    EXPECT_EQ(h.edit.GetBytes(bytes.data()), 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x1B);
    EXPECT_EQ(bytes[2], 0x02);  // a lone high digit is the byte's value
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(h.edit.IsValid(), 0);
    QTest::keyClick(&h.edit, Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(h.edit.IsValid(), 1);
}

TEST(HexByteEdit, LastCellIsOverwrittenAndKeysMoveWithinTheCells) {
    HexEdit h(6);
    QTest::keyClick(&h.edit, Qt::Key_End);
    EXPECT_EQ(h.edit.cells().caret(), 11);
    QTest::keyClicks(&h.edit, "123");
    EXPECT_EQ(h.edit.cells().cells(), "...........3");
    EXPECT_EQ(h.edit.cells().caret(), 11);
    QTest::keyClick(&h.edit, Qt::Key_Right);
    EXPECT_EQ(h.edit.cells().caret(), 11);
    QTest::keyClick(&h.edit, Qt::Key_Home);
    QTest::keyClick(&h.edit, Qt::Key_Up);
    EXPECT_EQ(h.edit.cells().caret(), 0);
    QTest::keyClick(&h.edit, Qt::Key_Backspace);  // nothing left of cell 0
    EXPECT_EQ(h.edit.cells().cells(), "...........3");
    QTest::keyClick(&h.edit, Qt::Key_G);  // not a key of the control
    EXPECT_EQ(h.edit.cells().cells(), "...........3");
}

TEST(HexByteEdit, InsertDeleteAndBackspaceShiftTheCells) {
    HexByteCells cells;
    cells.Init(2);
    const uint8_t src[] = {0x12, 0x34};
    cells.SetBytes(src, 2);
    EXPECT_EQ(cells.cells(), "1234");
    cells.KeyDown(ui::VK_INSERT);
    EXPECT_EQ(cells.cells(), ".123");  // the last digit is lost
    EXPECT_EQ(cells.caret(), 0);
    cells.KeyDown(ui::VK_DELETE);
    EXPECT_EQ(cells.cells(), "123.");
    cells.KeyDown(ui::VK_RIGHT);
    cells.KeyDown(ui::VK_RIGHT);
    cells.KeyDown(ui::VK_BACK);
    EXPECT_EQ(cells.cells(), "13..");
    EXPECT_EQ(cells.caret(), 1);
    cells.KeyDown(ui::VK_SPACE);
    EXPECT_EQ(cells.cells(), "1...");
    EXPECT_EQ(cells.caret(), 2);
}

TEST(HexByteEdit, ValidityAndSetBytes) {
    struct Case {
        const char* typed;
        int valid;
        int count;
    };
    const Case cases[] = {
        {"", 1, 0},       {"12", 1, 1},     {"1", 0, 0},  {"12 3", 0, 1},
        {"12  34", 0, 1}, {"123456", 1, 3}, {" 5", 0, 0},
    };
    for (const Case& c : cases) {
        HexByteCells cells;
        cells.Init(3);
        for (const char* p = c.typed; *p; ++p)
            cells.KeyDown(*p == ' ' ? ui::VK_SPACE : *p);
        uint8_t out[3];
        EXPECT_EQ(cells.IsValid(), c.valid) << c.typed;
        EXPECT_EQ(cells.GetBytes(out), c.count) << c.typed;
    }

    HexByteCells cells;
    cells.Init(20);  // one row holds 16 at most
    EXPECT_EQ(cells.byteCount(), 16);
    const uint8_t mac[] = {0x00, 0x1B, 0xFF};
    cells.SetBytes(mac, 3);
    EXPECT_EQ(cells.cells().substr(0, 8), "001BFF00");
    EXPECT_EQ(cells.IsValid(), 1);
}

TEST(HexByteEdit, ClickPutsTheCaretOnTheCell) {
    HexEdit h(6);
    const QPoint inCell(h.edit.contentsRect().left() + h.edit.CellX(5) + 1, 5);
    QTest::mouseClick(&h.edit, Qt::LeftButton, {}, inCell);
    EXPECT_EQ(h.edit.cells().caret(), 5);
    QTest::mouseClick(&h.edit, Qt::RightButton, {}, QPoint(h.edit.CellX(0) + 1, 5));
    EXPECT_EQ(h.edit.cells().caret(), 5);
}

}  // namespace
