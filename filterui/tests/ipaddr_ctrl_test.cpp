#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <array>

#include "aliasdlg_fixture.h"
#include "filterui/controls/ip_addr_ctrl.h"

namespace {

using tw::controls::IpAddrFields;
using Bytes = std::array<uint8_t, 4>;

TEST(IpAddrFields, FieldsKeepThreeDigitsAndComeWithinRangeWhenLeft) {
    IpAddrFields fields;
    EXPECT_TRUE(fields.IsBlank());
    Bytes out{9, 9, 9, 9};
    EXPECT_EQ(fields.GetAddress(out.data()), 0);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0}));

    fields.SetText(0, "3a0x07");
    EXPECT_EQ(fields.text(0), "300");
    fields.Commit(0);
    EXPECT_EQ(fields.text(0), "255");
    fields.SetText(2, "007");
    fields.Commit(2);
    EXPECT_EQ(fields.text(2), "7");
    EXPECT_FALSE(fields.IsBlank());
    EXPECT_EQ(fields.GetAddress(out.data()), 2);
    EXPECT_EQ(out, (Bytes{255, 0, 7, 0}));

    const Bytes in{10, 0, 0, 1};
    fields.SetAddress(in.data());
    EXPECT_EQ(fields.GetAddress(out.data()), 4);
    EXPECT_EQ(out, in);
    EXPECT_EQ(fields.text(1), "0");
    fields.Clear();
    EXPECT_TRUE(fields.IsBlank());
}

struct ShownControl {
    ShownControl() {
        ctrl.show();
        ctrl.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ctrl));
        ctrl.field(0)->setFocus();
    }
    // Types into whichever field has the focus, as a person would.
    void type(const QString& keys) {
        for (QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
    Bytes address() {
        Bytes out{};
        ctrl.GetAddress(out.data());
        return out;
    }
    CIpAddressCtrl ctrl;
};

TEST(IpAddressCtrl, ThreeDigitsOrADotMoveOnToTheNextField) {
    ShownControl s;
    s.type("19216");
    EXPECT_EQ(s.ctrl.field(1)->text(), "16");
    s.type(".0.");
    EXPECT_EQ(QApplication::focusWidget(), s.ctrl.field(3));
    s.type("x1");  // letters are not taken
    EXPECT_EQ(s.address(), (Bytes{192, 16, 0, 1}));
    EXPECT_FALSE(s.ctrl.IsBlank());

    s.ctrl.ClearAddress();
    EXPECT_TRUE(s.ctrl.IsBlank());
    EXPECT_TRUE(s.ctrl.field(0)->text().isEmpty());
    s.ctrl.SetAddress(10, 0, 0, 2);
    EXPECT_EQ(s.ctrl.field(3)->text(), "2");
    EXPECT_EQ(s.address(), (Bytes{10, 0, 0, 2}));
}

TEST(IpAddressCtrl, BackspaceAtAFieldsStartGoesBackAndALargeValueStopsAt255) {
    ShownControl s;
    s.type("999");
    EXPECT_EQ(QApplication::focusWidget(), s.ctrl.field(1));
    EXPECT_EQ(s.ctrl.field(0)->text(), "255");  // committed when left
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), s.ctrl.field(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(s.ctrl.field(0)->text(), "25");
    EXPECT_EQ(s.address(), (Bytes{25, 0, 0, 0}));
}

}  // namespace
