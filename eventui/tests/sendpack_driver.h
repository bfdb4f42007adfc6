#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <string>

#include "eventui/sendpack/pack_page.h"
#include "eventui/sendpack/snd_pack_dlg.h"
#include "eventui/sendpack/spack_sheet.h"
#include "filterui/controls/ip_addr_ctrl.h"
#include "ui/dialog_item.h"

// Drives the packet generator the way a person does: buttons, radio choices and typed keys.
struct WizardDriver {
    CSpackSheet& sheet;

    CPackPage* page() const { return dynamic_cast<CPackPage*>(sheet.GetActivePage()); }
    int pageId() const { return sheet.GetActivePage()->templateId(); }

    template <typename Widget>
    Widget* item(int control) const {
        auto* widget = ui::DlgItem<Widget>(*page(), control);
        EXPECT_NE(widget, nullptr) << "control " << control << " on page " << pageId();
        return widget;
    }
    std::string text(int control) const {
        QLineEdit* edit = item<QLineEdit>(control);
        return edit ? edit->text().toStdString() : std::string();
    }

    void choose(int control) const {
        if (auto* button = item<QAbstractButton>(control))
            button->click();
    }
    // Replaces the box's text by typing.
    void type(int control, const char* keys) const {
        QLineEdit* edit = item<QLineEdit>(control);
        if (!edit)
            return;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
    // MAC or IPv6 cells, typed from the first cell.
    void typeCells(int control, const char* keys) const {
        QWidget* cells = item<QWidget>(control);
        if (!cells)
            return;
        cells->setFocus();
        QTest::keyClick(cells, Qt::Key_Home);
        QTest::keyClicks(cells, keys);
    }
    void typeIpv4(int control, std::array<const char*, 4> fields) const {
        auto* address = item<CIpAddressCtrl>(control);
        if (!address)
            return;
        for (int i = 0; i < 4; ++i) {
            address->field(i)->setFocus();
            QTest::keyClicks(address->field(i), fields[static_cast<size_t>(i)]);
        }
    }

    void next() const { QTest::mouseClick(sheet.nextButton(), Qt::LeftButton); }
    void back() const { QTest::mouseClick(sheet.backButton(), Qt::LeftButton); }
    void finish() const { QTest::mouseClick(sheet.finishButton(), Qt::LeftButton); }
};

// Runs SndPackDlg and, once its wizard is up, the script on it; a wizard the script leaves
// open is cancelled so that a failing test never hangs.
inline int RunSndPackDlg(uint8_t* frame, int* length, const uint8_t* sourceMac,
                         std::function<void(WizardDriver&)> script) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        auto* sheet = dynamic_cast<CSpackSheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        poll->stop();
        poll->deleteLater();
        WizardDriver driver{*sheet};
        script(driver);
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the wizard was left open on page " << driver.pageId();
            sheet->PressCancel();
        }
    });
    poll->start(5);
    return SndPackDlg(frame, length, sourceMac);
}
