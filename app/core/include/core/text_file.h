#pragma once

#include <string>
#include <string_view>

namespace core {

// The three layouts of the text exports, chosen by the file's extension.
enum class TextLayout { Fixed, Tab, Comma };

// "prn" (any case) is space-padded, "csv" comma-separated, every other extension tab-separated.
TextLayout LayoutOfPath(const std::string& path);

// Writes `text` to a temporary file beside `path` and renames it over `path`, so that a failed
// export keeps the file it would have replaced. Shows 202 or 203 when the file cannot be made,
// 201 or 203 when a write fails; 1 on success, else 0.
int SaveTextFile(const std::string& path, std::string_view text);

}  // namespace core
