#include "msgbox/msgbox.h"

#include "msgbox/message_table.h"
#include "win/ui.h"

namespace {

int Show(msgbox::Severity severity, int number, const char* caption, win::UINT icon) {
    try {
        const std::string text = msgbox::MessageText(severity, number);
        return win::MessageBox(nullptr, text.c_str(), caption, win::MB_OK | icon);
    } catch (...) {
        return 0;
    }
}

}  // namespace

int FaitalError(int number) {
    return Show(msgbox::Severity::Fatal, number, "Error", win::MB_ICONHAND);
}

int ErrMessage(int number) {
    return Show(msgbox::Severity::Error, number, "Error", win::MB_ICONEXCLAMATION);
}

int WarningMessage(int number) {
    return Show(msgbox::Severity::Warning, number, "Information", win::MB_ICONINFORMATION);
}
