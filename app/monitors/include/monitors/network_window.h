#pragma once

#include "core/text_file.h"

// The Network Information window's names and numbers, for its template, menu and export.
namespace monitors {

inline constexpr int NETWORK_TEMPLATE_ID = 131;  // template and menu
inline constexpr const char* NETWORK_DOC_STRING = "\nNetwork\n\n\n\n\n";
inline constexpr const char* NETWORK_TITLE = "Network Information";
inline constexpr int NETWORK_VIEW_DIALOG = 132;  // an empty form of 403 × 232 dialog units
inline constexpr int NETWORK_VIEW_WIDTH_DLU = 403;
inline constexpr int NETWORK_VIEW_HEIGHT_DLU = 232;

inline constexpr int ID_NETWORK_INFORMATION = 32775;
inline constexpr int ID_NETWORK_EXPORT = 32787;
// Every "&Export" command of the program shares this prompt.
inline constexpr const char* EXPORT_PROMPT = "Export TCP Sequencer to text file";

// The export's save dialog.
inline constexpr const char* NETWORK_EXPORT_DEFAULT_EXTENSION = "PRN";
inline constexpr const char* NETWORK_EXPORT_FILE_NAME = "untitled";
inline constexpr const char* NETWORK_EXPORT_FILTER = core::TEXT_LAYOUTS_FILTER;

}  // namespace monitors
