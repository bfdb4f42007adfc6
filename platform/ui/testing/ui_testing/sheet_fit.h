#pragma once

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>

#include "ui/fit_text.h"
#include "ui/property_sheet.h"
#include "ui_testing/fit_check.h"

namespace ui_testing {

// Shows every page of a sheet that is up, in tab order, and returns what does not fit: controls
// that show less than their text, a Tab key that goes back left along a row, a sheet whose size
// changes from page to page, a title bar too narrow for the caption. With a folder, each page's
// picture is saved there as
// `<name>_<page>.png`.
inline QStringList SheetFaults(ui::PropertySheet& sheet, const QString& folder = {},
                               const QString& name = {}) {
    QStringList faults;
    QApplication::processEvents();
    const QSize first = sheet.size();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        const QString caption = sheet.GetPage(i)->caption();
        if (!sheet.SetActivePage(i)) {
            faults << QStringLiteral("page '%1' could not be shown").arg(caption);
            continue;
        }
        QApplication::processEvents();
        for (const QString& fault : CutTexts(sheet))
            faults << caption + ": " + fault;
        for (const QString& fault : TabOrderFaults(*sheet.GetPage(i)))
            faults << caption + ": " + fault;
        if (sheet.size() != first)
            faults << QStringLiteral("%1: the sheet changed from %2x%3 to %4x%5")
                          .arg(caption)
                          .arg(first.width())
                          .arg(first.height())
                          .arg(sheet.width())
                          .arg(sheet.height());
        const QString title = sheet.windowTitle();
        if (!sheet.IsChildMode() && sheet.width() < ui::CaptionWidth(sheet, title))
            faults << QStringLiteral("%1: the title '%2' does not fit").arg(caption, title);
        if (!folder.isEmpty())
            sheet.grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, name).arg(i));
    }
    return faults;
}

}  // namespace ui_testing
