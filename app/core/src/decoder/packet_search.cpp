#include "core/decoder/packet_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/decoder/decoder_document.h"
#include "msgbox/msgbox.h"

namespace core {
namespace {

// memchr skips to where the pattern's first byte stands; after a few false starts (a common
// first byte) Horspool takes over and skips by the pattern's shift table.
class FrameSearcher {
  public:
    explicit FrameSearcher(std::span<const uint8_t> pattern)
        : pattern_(pattern), horspool_(pattern.data(), pattern.data() + pattern.size()) {}

    std::optional<size_t> Find(std::span<const uint8_t> frame, size_t from) const {
        const size_t length = pattern_.size();
        if (length == 0 || frame.size() < length || from > frame.size() - length)
            return std::nullopt;
        const uint8_t* base = frame.data();
        const uint8_t* lastStart = base + (frame.size() - length);
        const uint8_t* at = base + from;
        for (int falseStarts = 0; falseStarts < kFalseStartLimit; ++falseStarts) {
            at = static_cast<const uint8_t*>(
                std::memchr(at, pattern_[0], static_cast<size_t>(lastStart - at) + 1));
            if (!at)
                return std::nullopt;
            if (std::memcmp(at + 1, pattern_.data() + 1, length - 1) == 0)
                return static_cast<size_t>(at - base);
            if (at == lastStart)
                return std::nullopt;
            ++at;
        }
        const uint8_t* end = base + frame.size();
        const uint8_t* hit = horspool_(at, end).first;
        if (hit == end)
            return std::nullopt;
        return static_cast<size_t>(hit - base);
    }

  private:
    static constexpr int kFalseStartLimit = 8;
    std::span<const uint8_t> pattern_;
    std::boyer_moore_horspool_searcher<const uint8_t*> horspool_;
};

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

std::optional<size_t> FindInFrame(std::span<const uint8_t> frame, std::span<const uint8_t> pattern,
                                  size_t from) {
    if (pattern.empty())
        return std::nullopt;
    return FrameSearcher(pattern).Find(frame, from);
}

SearchResult Find(DecoderDocument& document, uint32_t packet, uint32_t offset) {
    size_t patternLength = static_cast<size_t>(
        std::clamp<int>(document.m_nPatternLength, 0, static_cast<int>(SEARCH_PATTERN_SIZE)));
    if (patternLength == 0)
        return NoMatch(document);
    FrameSearcher searcher({document.m_SearchPattern, patternLength});
    size_t from = offset;
    for (uint32_t p = packet; p < document.PacketCount(); ++p, from = 0) {
        std::span<const uint8_t> frame = FrameOf(*document.PacketAt(p));
        std::optional<size_t> hit = searcher.Find(frame, from);
        if (!hit)
            continue;
        document.m_nFoundPacket = p;
        document.m_nFoundOffset = static_cast<uint32_t>(*hit);
        document.m_nFoundFrameLength = static_cast<uint32_t>(frame.size());
        document.SelectFound(p);
        document.m_bFound = 1;
        return {true, p};
    }
    return NoMatch(document);
}

SearchResult OnSearch(DecoderDocument& document, SearchPatternSource& source) {
    document.m_nSearchStart = document.GetCurrentPacket();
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
    document.m_nSearchStart = document.GetCurrentPacket();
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
