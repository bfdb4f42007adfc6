#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace core {

class DecoderDocument;

enum SearchCommand : int {
    ID_SEARCH = 32833,
    ID_SEARCH_NEXT = 32835,
};

// Where the pattern comes from: the search dialog in the program (SerchDlg), a script in tests.
class SearchPatternSource {
  public:
    virtual ~SearchPatternSource() = default;
    // Fills up to 32 bytes of `pattern`; returns their number, 0 for none.
    virtual int AskPattern(char* pattern) = 0;
};

// The first position at or after `from` where `pattern` lies wholly inside `frame`.
std::optional<size_t> FindInFrame(std::span<const uint8_t> frame, std::span<const uint8_t> pattern,
                                  size_t from);

// What a step did: on a hit the found row is the document's selected row and current packet,
// to be selected, focused and scrolled into view, with the dump highlighting the hit.
struct SearchResult {
    bool found = false;
    uint32_t row = 0;
};

// Search: a new pattern, looked for from the first packet whatever row is selected.
SearchResult OnSearch(DecoderDocument& document, SearchPatternSource& source);
// Search Next: on from one byte past the last hit (1402 without a pattern, 1401 past the end).
SearchResult OnSearchNext(DecoderDocument& document);
// Looks from packet `packet` at offset `offset`; 1401 and the search reset when nothing is found.
SearchResult Find(DecoderDocument& document, uint32_t packet, uint32_t offset);

}  // namespace core
