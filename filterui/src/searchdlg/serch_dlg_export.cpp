#include <QApplication>

#include "filterui/search_dialog.h"
#include "filterui/searchdlg/search_sheet.h"
#include "msgbox/msgbox.h"
#include "netutil/pump.h"
#include "win/ui.h"

namespace {
constexpr int kNoSearchSet = 1402;
}

int SerchDlg(char* pattern) {
    try {
        if (!pattern || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return 0;
        int result = 0;
        bool ok = false;
        {
            tw::searchdlg::CSerch sheet(&result, pattern);
            ok = sheet.DoModal() == win::IDOK;
        }
        DspDelay();
        if (ok && result == 0)
            WarningMessage(kNoSearchSet);
        return result;
    } catch (...) {
        return 0;
    }
}
