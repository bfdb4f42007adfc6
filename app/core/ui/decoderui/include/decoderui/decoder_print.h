#pragma once

#include <QFont>
#include <cstdint>
#include <vector>

#include "core/decoder/print_layout.h"

class QPrinter;

namespace decoderui {

class CQuendleDoc;

// What printing keeps between its beginning and its end: the font, its measures on the printer,
// the contents and character code it was begun with, and the pages.
struct DecoderPrintState {
    QFont font;
    int lineHeight = 0;
    int leftMargin = 0;
    int rulerWidth = 0;
    int linesPerPage = 0;
    int printContents = 0;
    int charCode = 0;
    core::PrintLayout layout;
};

// Begins printing `rows` of the document on `printer`.
DecoderPrintState BeginPrinting(CQuendleDoc& document, QPrinter& printer,
                                const std::vector<uint32_t>& rows);
// Prints every page, none when there is none; false when the printer could not be started.
bool PrintPages(CQuendleDoc& document, QPrinter& printer, const std::vector<uint32_t>& rows);

}  // namespace decoderui
