#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/decoder/packet_lines.h"
#include "core/text_file.h"
#include "win/ui.h"

namespace core {

class DecoderDocument;
class SummaryTextStore;

enum TextExportCommand : int {
    ID_SAVE_SUMMARY = 32793,
    ID_SAVE_ANALYSIS = 32828,
    ID_SAVE_DUMP = 32829,
};

// The export's percentage, called only when it changes.
using ExportProgress = std::function<void(int percent)>;

// The save dialogs of the exports, named after the document title up to its first '.'.
win::FileDialogRequest SaveSummaryRequest(const std::string& documentTitle);
win::FileDialogRequest SavePacketsRequest(const std::string& documentTitle);

// The summary list without its Mark column: a line of titles, then one line per row, CR LF.
std::string SummaryText(const DecoderDocument& document, const SummaryTextStore& rows,
                        TextLayout layout, const ExportProgress& progress = {});
// The selected packets' analysis or dump, each after a "<< Packet n >>" line, an empty line
// between two packets. Rows count from 0; the line shows them from 1, as the list does.
std::string PacketsText(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                        PacketTextKind kind, int charCode, const ExportProgress& progress = {});

// The exports to a file by way of a temporary one; 1 written, 0 failed (shown).
int SaveSummary(const DecoderDocument& document, const SummaryTextStore& rows,
                const std::string& path, const ExportProgress& progress = {});
int SavePackets(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                PacketTextKind kind, int charCode, const std::string& path,
                const ExportProgress& progress = {});

}  // namespace core
