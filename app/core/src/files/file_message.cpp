#include "core/file_message.h"

#include "msgbox/msgbox.h"

namespace core {

void ShowFileMessage(FileMessage message) {
    if (!message)
        return;
    switch (message.severity) {
        case msgbox::Severity::Fatal:
            FaitalError(message.number);
            break;
        case msgbox::Severity::Error:
            ErrMessage(message.number);
            break;
        case msgbox::Severity::Warning:
            WarningMessage(message.number);
            break;
    }
}

}  // namespace core
