#include "eventui/sendpack/snd_pack_dlg.h"

#include <QApplication>
#include <new>

#include "eventrules/sendpack/send_params.h"
#include "eventui/sendpack/spack_sheet.h"
#include "msgbox/msgbox.h"
#include "netutil/pump.h"
#include "ui/property_sheet.h"

namespace {

constexpr int kNoMemoryError = 101;
constexpr int kNotRun = -1;

int RunWizard(uint8_t* frame, int* length, const uint8_t* sourceMac) {
    CSpackSheet sheet(sourceMac, QApplication::activeWindow());
    const int result = sheet.DoModal();
    if (result == ui::ID_WIZFINISH)
        *length = eventui::sendpack::BuildSendFrame(sheet.params(), frame);
    return result;
}

}  // namespace

int SndPackDlg(uint8_t* frame, int* length, const uint8_t* sourceMac) {
    if (length)
        *length = 0;
    if (!frame || !length)
        return kNotRun;
    int result = kNotRun;
    try {
        result = RunWizard(frame, length, sourceMac);
    } catch (const std::bad_alloc&) {
        *length = 0;
        ErrMessage(kNoMemoryError);
        return kNotRun;
    } catch (...) {
        *length = 0;
        return kNotRun;
    }
    DspDelay();
    return result;
}
