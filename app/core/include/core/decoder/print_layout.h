#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/decoder/packet_lines.h"

namespace core {

class DecoderDocument;

// Every printed line is this wide; the ruler measures it in the print font.
constexpr int PRINT_LINE_CHARS = 81;
extern const char PRINT_RULER[PRINT_LINE_CHARS + 1];

// Lines of body per page: what the page holds under the header's seven lines, at least one.
int LinesPerPage(int printableHeight, int lineHeight);
int LeftMargin(int printableWidth, int rulerWidth);
// Distances from the top of the page, in line heights: the header's baseline, the rule under it
// (1.5 lines below, so in half lines), and body line r.
constexpr int HEADER_TOP_LINES = 2;
constexpr int RULE_BELOW_HEADER_HALF_LINES = 3;
constexpr int BodyLineTop(int bodyLine) {
    return bodyLine + 5;
}

// The page header: the title, spaces, then "p Page", 81 characters unless the title is longer.
std::string PrintHeader(const std::string& documentTitle, int page);

// The selected packets as one stream of lines: per packet its "<< Frame n >>" line, its display
// lines and a blank line. The layout keeps each packet's line count and, per page, the packet
// and line the page starts at, so a page decodes only the packets on it.
struct PrintLayout {
    PacketTextKind kind = PacketTextKind::Analysis;
    int charCode = 0;
    int linesPerPage = 1;
    std::vector<uint32_t> rows;        // the selected rows, in list order
    std::vector<uint32_t> lineCounts;  // display lines per selected packet
    struct PageStart {
        uint32_t packet;  // index into rows
        uint32_t line;    // stream line within that packet: 0 is its title line
    };
    std::vector<PageStart> pageStarts;

    uint32_t PageCount() const { return static_cast<uint32_t>(pageStarts.size()); }
};

PrintLayout LayoutPrint(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                        PacketTextKind kind, int charCode, int linesPerPage);

// What the printer measured of the print font and its page, in device pixels.
struct PrintMetrics {
    int printableWidth = 0;
    int printableHeight = 0;
    int lineHeight = 0;  // text height plus external leading
    int rulerWidth = 0;  // PRINT_RULER in the print font
};

// Begin printing: the document takes the application's print contents (0 analysis, 1 dump) and
// character code, and the selected packets are laid out in pages of what the page holds.
PrintLayout BeginPrinting(DecoderDocument& document, std::span<const uint32_t> selectedRows,
                          int printContents, int charCode, const PrintMetrics& metrics);
// The body lines of page `page` (from 1), at most linesPerPage of them.
std::vector<std::string> PageBodyLines(const DecoderDocument& document, const PrintLayout& layout,
                                       int page);

}  // namespace core
