#pragma once

#include <string>

#include "tw/export.h"

// The message texts without showing them, for callers that need the text itself.
namespace msgbox {

enum class Severity { Fatal, Error, Warning };

struct MessageTable {
    int number;  // -1 ends the table
    const char* text;
};

TW_API const MessageTable* TableFor(Severity severity);
// The table's text for the number, or the "Undefined ..." text built for it.
TW_API std::string MessageText(Severity severity, int number);

}  // namespace msgbox
