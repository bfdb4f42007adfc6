#include "core/decoder/packet_search.h"

#include <algorithm>
#include <functional>

#include "core/decoder/decoder_document.h"
#include "filterui/search_dialog.h"
#include "msgbox/msgbox.h"

namespace core {
namespace {

using Searcher = std::boyer_moore_horspool_searcher<const uint8_t*>;

std::optional<size_t> FindWith(const Searcher& searcher, std::span<const uint8_t> frame,
                               size_t patternLength, size_t from) {
    if (frame.size() < patternLength || from > frame.size() - patternLength)
        return std::nullopt;
    const uint8_t* end = frame.data() + frame.size();
    auto [hit, hitEnd] = searcher(frame.data() + from, end);
    if (hit == end)
        return std::nullopt;
    return static_cast<size_t>(hit - frame.data());
}

void ResetSearch(DecoderDocument& document) {
    document.m_nPatternLength = 0;
    document.m_nFoundPacket = 0;
    document.m_nFoundOffset = 0;
    document.m_bFound = 0;
}

SearchResult NoMatch(DecoderDocument& document) {
    WarningMessage(1401);
    ResetSearch(document);
    return {};
}

std::span<const uint8_t> FrameOf(const PacketEntry& entry) {
    return {entry.frame.get(), entry.frame ? entry.length : 0};
}

}  // namespace

int SearchDialogSource::AskPattern(char* pattern) {
    return SerchDlg(pattern);
}

std::optional<size_t> FindInFrame(std::span<const uint8_t> frame, std::span<const uint8_t> pattern,
                                  size_t from) {
    if (pattern.empty())
        return std::nullopt;
    Searcher searcher(pattern.data(), pattern.data() + pattern.size());
    return FindWith(searcher, frame, pattern.size(), from);
}

SearchResult Find(DecoderDocument& document, uint32_t packet, uint32_t offset) {
    size_t patternLength = static_cast<size_t>(
        std::clamp<int>(document.m_nPatternLength, 0, static_cast<int>(SEARCH_PATTERN_SIZE)));
    if (patternLength == 0)
        return NoMatch(document);
    const uint8_t* pattern = document.m_SearchPattern;
    Searcher searcher(pattern, pattern + patternLength);
    size_t from = offset;
    for (uint32_t p = packet; p < document.PacketCount(); ++p, from = 0) {
        std::span<const uint8_t> frame = FrameOf(*document.PacketAt(p));
        std::optional<size_t> hit = FindWith(searcher, frame, patternLength, from);
        if (!hit)
            continue;
        document.m_nFoundPacket = p;
        document.m_nFoundOffset = static_cast<uint32_t>(*hit);
        document.m_nFoundFrameLength = static_cast<uint32_t>(frame.size());
        document.m_nSelectedRow = static_cast<int>(p);
        document.m_nCurrentPacket = p;
        if (p != document.m_nSearchStart)
            document.m_bTreeDirty = 1;
        document.m_bHexDirty = 1;
        document.m_bFound = 1;
        return {true, p};
    }
    return NoMatch(document);
}

SearchResult OnSearch(DecoderDocument& document, SearchPatternSource& source) {
    document.m_nSearchStart = document.m_nCurrentPacket;
    ResetSearch(document);
    char pattern[SEARCH_PATTERN_SIZE] = {};
    int length = source.AskPattern(pattern);
    if (length <= 0)
        return {};
    length = std::min<int>(length, static_cast<int>(SEARCH_PATTERN_SIZE));
    std::copy_n(pattern, length, reinterpret_cast<char*>(document.m_SearchPattern));
    document.m_nPatternLength = length;
    return Find(document, 0, 0);
}

SearchResult OnSearchNext(DecoderDocument& document) {
    if (document.m_nPatternLength == 0) {
        WarningMessage(1402);
        return {};
    }
    document.m_nSearchStart = document.m_nCurrentPacket;
    // The packets may have changed since the hit: go by the found packet's frame as it is now.
    uint32_t packet = document.m_nFoundPacket;
    const PacketEntry* found = document.PacketAt(packet);
    uint64_t offset = uint64_t{document.m_nFoundOffset} + 1;
    if (!found || offset >= FrameOf(*found).size()) {
        ++packet;
        offset = 0;
    }
    if (packet >= document.PacketCount())
        return NoMatch(document);
    return Find(document, packet, static_cast<uint32_t>(offset));
}

}  // namespace core
