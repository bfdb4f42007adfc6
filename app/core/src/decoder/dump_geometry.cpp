#include "core/decoder/dump_geometry.h"

#include <algorithm>
#include <iterator>

#include "core/decoder/decoder_document.h"

namespace core {
namespace {

// A hex cell's column run: byte k's digits and the blank behind them.
std::optional<uint32_t> ByteOfColumn(int column) {
    auto inRun = [](int offset) -> std::optional<uint32_t> {
        if (offset % 3 == 2)
            return std::nullopt;
        return static_cast<uint32_t>(offset / 3);
    };
    if (column >= 6 && column <= 28)
        return inRun(column - 6);
    if (column >= 32 && column <= 54) {
        auto k = inRun(column - 32);
        return k ? std::optional<uint32_t>(*k + 8) : std::nullopt;
    }
    return std::nullopt;
}

constexpr uint32_t kFixedColours[] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00,
    0xFF00FF, 0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0,
};

}  // namespace

CellColour CellColourOfCode(uint32_t code) {
    if (code >= 1 && code <= std::size(kFixedColours))
        return {SystemColour::None, kFixedColours[code - 1]};
    switch (code) {
        case 100:
            return {SystemColour::WindowText, 0};
        case 102:
            return {SystemColour::HighlightText, 0};
        case 103:
            return {SystemColour::Highlight, 0};
        default:
            return {SystemColour::Window, 0};
    }
}

std::optional<HighlightRecord> SearchHighlight(const DecoderDocument& document, uint32_t packet) {
    if (!document.m_bFound || document.m_nFoundPacket != packet || document.m_nPatternLength <= 0)
        return std::nullopt;
    uint32_t length = static_cast<uint32_t>(document.m_nPatternLength);
    return HighlightRecord{document.m_nFoundOffset, document.m_nFoundOffset + length - 1, 102, 103};
}

std::optional<uint32_t> DumpByteAt(int x, int y, int charWidth, int charHeight, uint32_t topLine,
                                   uint32_t frameLength) {
    if (x < 0 || y < 0 || charWidth <= 0 || charHeight <= 0)
        return std::nullopt;
    auto k = ByteOfColumn(x / charWidth);
    if (!k)
        return std::nullopt;
    uint64_t byte = *k + uint64_t{DUMP_BYTES_PER_LINE} *
                             (static_cast<uint32_t>(y / charHeight) + uint64_t{topLine});
    if (byte >= frameLength)
        return std::nullopt;
    return static_cast<uint32_t>(byte);
}

void DumpScroll::LineUp() {
    if (top > 0)
        --top;
}

void DumpScroll::LineDown() {
    if (top + visible < lines)
        ++top;
}

void DumpScroll::PageUp() {
    top = top > visible / 3 ? top - visible / 3 : 0;
}

void DumpScroll::PageDown() {
    uint32_t step = visible / 3;
    if (top + step + visible < lines)
        top += step;
    else
        top = Limit();  // N - V, never below 0
}

void DumpScroll::Thumb(uint32_t position) {
    top = std::min(position, Limit());
}

void DumpScroll::Wheel(int delta) {
    if (delta < 0)
        LineDown();
    else if (delta > 0)
        LineUp();
}

void DumpScroll::ShowHighlight(const HighlightRecord& record) {
    top = std::min(record.firstByte / DUMP_BYTES_PER_LINE, Limit());
}

std::vector<HighlightSpan> HighlightSpans(const HighlightRecord& record, uint32_t frameLength) {
    std::vector<HighlightSpan> spans;
    if (frameLength == 0 || record.firstByte >= frameLength)
        return spans;
    uint32_t lastByte = std::min(record.lastByte, frameLength - 1);
    if (lastByte < record.firstByte)
        return spans;
    uint32_t firstLine = record.firstByte / DUMP_BYTES_PER_LINE;
    uint32_t lastLine = lastByte / DUMP_BYTES_PER_LINE;
    for (uint32_t line = firstLine; line <= lastLine; ++line) {
        uint32_t s = line == firstLine ? record.firstByte % DUMP_BYTES_PER_LINE : 0;
        uint32_t e = line == lastLine ? lastByte % DUMP_BYTES_PER_LINE : 15;
        spans.push_back({line, HexColumnOfByte(s), HexColumnOfByte(e) + 2, CharColumnOfByte(s),
                         CharColumnOfByte(e) + 1});
    }
    return spans;
}

}  // namespace core
