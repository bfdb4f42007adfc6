#include "core/decoder/dump_geometry.h"

#include <algorithm>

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

}  // namespace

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
