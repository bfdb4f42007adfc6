#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "tw/export.h"

// Display texts of the libraries are bytes in the ANSI code page (932 unless the platform says
// otherwise); the windows show Unicode. These two helpers are the only crossing between them.
namespace ui {

// The ANSI code page the texts are written in.
TW_API unsigned AnsiCodePage();

// Bytes that do not decode in the code page come out as U+FFFD, one per byte.
TW_API QString FromAnsi(std::string_view bytes);
// Characters the code page cannot hold become '?'.
TW_API std::string ToAnsi(const QString& text);
// Where the first character that the code page cannot hold starts in `text` (one ToAnsi would
// make '?'), or -1 when it holds every one.
TW_API qsizetype FirstUnheld(const QString& text);

}  // namespace ui
