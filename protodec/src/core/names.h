#pragma once

// Name tables and the texts made from them.
//
// How a decoder uses it: a table of its own is a constant array of the row types of
// protodec/names.h ending in its terminator row; LookupName(table, key, terminator) gives the
// text. NickNameText(name) makes the "(name)" that field lines put behind a value (nothing for
// an empty name). The exported lookups of protodec/names.h (IpProtocolToName, PortToName, ...)
// can be called directly.

#include <array>
#include <cstdint>
#include <cstring>

#include "protodec/names.h"

namespace protodec {

// Plain lookup: the first row whose key equals `key`, else the terminator row's text.
template <typename Row, typename Key>
const char* LookupName(const Row* table, Key key, Key terminator) {
    const Row* row = table;
    while (row->key != key && row->key != terminator)
        ++row;
    return row->text;
}

// Pair lookup: the first row whose pair matches, else the text of the first row for which
// `isTerminator(row)` holds.
template <typename Predicate, typename Matches>
const char* LookupPairName(const BytePairNameEntry* table, Matches matches,
                           Predicate isTerminator) {
    const BytePairNameEntry* row = table;
    while (!matches(*row) && !isTerminator(*row))
        ++row;
    return row->text;
}

// Pair lookup of the row holding exactly `first` and `second`.
template <typename Predicate>
const char* LookupPairName(const BytePairNameEntry* table, uint8_t first, uint8_t second,
                           Predicate isTerminator) {
    return LookupPairName(
        table,
        [&](const BytePairNameEntry& row) { return row.first == first && row.second == second; },
        isTerminator);
}

// A name in parentheses, or empty. Long enough for any name a lookup or alias gives.
class NickText {
  public:
    NickText() = default;
    explicit NickText(const char* name);
    const char* c_str() const { return text_.data(); }
    bool empty() const { return text_[0] == '\0'; }

  private:
    std::array<char, 132> text_{};
};

inline NickText NickNameText(const char* name) {
    return NickText(name);
}

}  // namespace protodec
