#include <QDialog>
#include <cstring>

#include "eventdlg/window_thread.h"
#include "eventrules/datedlg/day_logs.h"
#include "eventui/date_dialog.h"
#include "eventui/datedlg/date_sel_dlg.h"
#include "netutil/pump.h"

int DateSelDlg(const char* installDir, char* name) {
    if (name)
        name[0] = '\0';
    if (!installDir || !name || !tw::eventdlg::OnWindowThread())
        return 0;
    try {
        tw::datedlg::CDateSelDlg dialog(installDir, tw::eventdlg::MainWindow());
        const int ended = dialog.exec();
        DspDelay();
        if (ended != QDialog::Accepted)
            return 0;
        // Only a day log's name is ever chosen, and it always fits.
        const std::string& chosen = dialog.ChosenName();
        if (chosen.size() < tw::datedlg::kDayLogNameSize)
            std::memcpy(name, chosen.c_str(), chosen.size() + 1);
        return 1;
    } catch (...) {
        return 0;
    }
}
