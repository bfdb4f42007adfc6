#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace tw::aliasdlg {

// The typed text in the ANSI code page, at most `limit` bytes and cut between characters, so a
// double-byte character is never split. Control characters are dropped: a line break inside a
// field would split its line in the alias file.
std::string AnsiField(const QString& text, std::size_t limit);

}  // namespace tw::aliasdlg
