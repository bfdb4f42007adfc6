#pragma once

#include "msgbox/message_table.h"

namespace core {

// A numbered message that a file operation has to show: error 203, warning 1003, ... Worker
// threads keep it for the user-interface thread, which shows it.
struct FileMessage {
    msgbox::Severity severity = msgbox::Severity::Error;
    int number = 0;  // 0: nothing to show

    explicit operator bool() const { return number != 0; }
    friend bool operator==(const FileMessage&, const FileMessage&) = default;
};

constexpr FileMessage ErrorMessage(int number) {
    return {msgbox::Severity::Error, number};
}
constexpr FileMessage Warning(int number) {
    return {msgbox::Severity::Warning, number};
}

// Shows the message through the message boxes; nothing for an empty one.
void ShowFileMessage(FileMessage message);

}  // namespace core
