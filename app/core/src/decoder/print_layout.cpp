#include "core/decoder/print_layout.h"

#include <algorithm>
#include <cstdio>

#include "core/decoder/decoder_document.h"

namespace core {

const char PRINT_RULER[PRINT_LINE_CHARS + 1] =
    "---------1---------2---------3---------4---------5---------6---------7---------8-";
static_assert(sizeof PRINT_RULER == PRINT_LINE_CHARS + 1);

namespace {

constexpr int kHeaderLines = 7;
constexpr uint32_t kFrameLines = 2;  // the title line and the blank line

std::string PaddedLine(std::string text) {
    if (text.size() < PRINT_LINE_CHARS)
        text.append(PRINT_LINE_CHARS - text.size(), ' ');
    return text;
}

std::string FrameTitle(uint32_t row) {
    char title[32];
    std::snprintf(title, sizeof title, "<< %s %d >>", "Frame", static_cast<int>(row + 1));
    return PaddedLine(title);
}

}  // namespace

int LinesPerPage(int printableHeight, int lineHeight) {
    if (lineHeight <= 0)
        return 1;
    return std::max(1, (printableHeight - kHeaderLines * lineHeight) / lineHeight);
}

int LeftMargin(int printableWidth, int rulerWidth) {
    return (printableWidth - rulerWidth) / 2;
}

std::string PrintHeader(const std::string& documentTitle, int page) {
    char number[32];
    std::snprintf(number, sizeof number, "%d %s", page, "Page");
    std::string header = documentTitle;
    size_t used = header.size() + std::string_view(number).size();
    if (used < PRINT_LINE_CHARS)
        header.append(PRINT_LINE_CHARS - used, ' ');
    return header + number;
}

PrintLayout LayoutPrint(const DecoderDocument& document, std::span<const uint32_t> selectedRows,
                        PacketTextKind kind, int charCode, int linesPerPage) {
    PrintLayout layout;
    layout.kind = kind;
    layout.charCode = charCode;
    layout.linesPerPage = std::max(1, linesPerPage);
    for (uint32_t row : selectedRows)
        if (const PacketEntry* packet = document.PacketAt(row)) {
            layout.rows.push_back(row);
            layout.lineCounts.push_back(
                static_cast<uint32_t>(PacketLines(*packet, kind, charCode).size()));
        }
    // (N + 2E + S - 1) / N pages: each starts where the one before it filled N lines.
    const uint64_t perPage = static_cast<uint64_t>(layout.linesPerPage);
    uint64_t streamLine = 0;
    uint64_t nextPageLine = 0;
    for (uint32_t n = 0; n < layout.rows.size(); ++n) {
        uint64_t packetLines = layout.lineCounts[n] + kFrameLines;
        while (nextPageLine < streamLine + packetLines) {
            layout.pageStarts.push_back({n, static_cast<uint32_t>(nextPageLine - streamLine)});
            nextPageLine += perPage;
        }
        streamLine += packetLines;
    }
    return layout;
}

PrintLayout BeginPrinting(DecoderDocument& document, std::span<const uint32_t> selectedRows,
                          int printContents, int charCode, const PrintMetrics& metrics) {
    document.m_bPrintContents = printContents;
    document.m_nPrintCharCode = charCode;
    PacketTextKind kind = printContents == 1 ? PacketTextKind::Dump : PacketTextKind::Analysis;
    return LayoutPrint(document, selectedRows, kind, charCode,
                       LinesPerPage(metrics.printableHeight, metrics.lineHeight));
}

std::vector<std::string> PageBodyLines(const DecoderDocument& document, const PrintLayout& layout,
                                       int page) {
    std::vector<std::string> lines;
    if (page < 1 || static_cast<uint32_t>(page) > layout.PageCount())
        return lines;
    const PrintLayout::PageStart start = layout.pageStarts[static_cast<size_t>(page) - 1];
    const size_t wanted = static_cast<size_t>(layout.linesPerPage);
    uint32_t skip = start.line;
    for (uint32_t n = start.packet; n < layout.rows.size() && lines.size() < wanted; ++n) {
        const PacketEntry* packet = document.PacketAt(layout.rows[n]);
        uint32_t total = layout.lineCounts[n] + kFrameLines;
        auto take = [&](uint32_t streamLine, auto makeLine) {
            if (streamLine >= skip && lines.size() < wanted)
                lines.push_back(makeLine());
        };
        take(0, [&] { return FrameTitle(layout.rows[n]); });
        if (packet && skip < total - 1 && lines.size() < wanted) {
            PacketLines body(*packet, layout.kind, layout.charCode);
            for (uint32_t i = 0; i < layout.lineCounts[n]; ++i)
                take(i + 1, [&] { return std::string(i < body.size() ? body[i] : ""); });
        }
        take(total - 1, [] { return std::string(PRINT_LINE_CHARS, ' '); });
        skip = 0;
    }
    return lines;
}

}  // namespace core
