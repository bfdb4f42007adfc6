#include <QApplication>

#include "filterui/alias_dialog.h"
#include "filterui/aliasdlg/control_sheet.h"
#include "netutil/pump.h"
#include "win/ui.h"

// The stations are read through the sheet, which lives only for this call: nothing keeps the
// caller's array once it may have been freed.
int ControlDlg(StationAddrItem* const* items, int count) {
    try {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return 0;
        const tw::aliasdlg::StationItems stations =
            items && count > 0 ? tw::aliasdlg::StationItems(items, static_cast<std::size_t>(count))
                               : tw::aliasdlg::StationItems();
        int result = 0;
        {
            tw::aliasdlg::CControl sheet(stations, QApplication::activeWindow());
            result = sheet.DoModal() == win::IDOK ? 1 : 0;
        }
        DspDelay();
        return result;
    } catch (...) {
        return 0;
    }
}
