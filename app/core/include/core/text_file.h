#pragma once

#include <string>
#include <string_view>

#include "win/ui.h"

namespace core {

// The three layouts of the text exports, chosen by the file's extension.
enum class TextLayout { Fixed, Tab, Comma };

// The file types of the exports that offer the three layouts.
inline constexpr const char* TEXT_LAYOUTS_FILTER =
    "Text (Space delimit) (*.prn)|*.prn|Test (Tab delimit) (*.txt)|*.txt|CSV (comma delimit) "
    "(*.csv)|*.csv||";

// The save dialog of such an export: "untitled", extension "prn", asking before it replaces.
win::FileDialogRequest TextLayoutsSaveRequest();

// "prn" (any case) is space-padded, "csv" comma-separated, every other extension tab-separated.
TextLayout LayoutOfPath(const std::string& path);

// Writes `text` to a temporary file beside `path` and renames it over `path`, so that a failed
// export keeps the file it would have replaced. Shows 202 or 203 when the file cannot be made,
// 201 or 203 when a write fails, warning 1003 on a full disk; 1 on success, else 0.
int SaveTextFile(const std::string& path, std::string_view text);

}  // namespace core
