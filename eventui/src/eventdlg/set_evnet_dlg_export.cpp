#include <QDialog>
#include <cstring>

#include "eventui/event_dialog.h"
#include "eventui/eventdlg/event_set_dlg.h"
#include "netutil/pump.h"
#include "ui/code_page.h"
#include "window_thread.h"

int SetEvnetDlg(const char* caption, EventInfo* info) {
    if (!info || !tw::eventdlg::OnWindowThread())
        return 0;
    try {
        tw::eventdlg::CEventSetDlg dialog(ui::FromAnsi(caption ? caption : ""), *info,
                                          tw::eventdlg::MainWindow());
        const int ended = dialog.exec();
        DspDelay();
        if (ended != QDialog::Accepted)
            return 0;
        std::memcpy(info, &dialog.Working(), sizeof *info);
        return 1;
    } catch (...) {
        return 0;
    }
}
