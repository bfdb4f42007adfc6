#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "alias/alias_traits.h"
#include "alias/text_mode_lines.h"
#include "aliasdb/alias_store.h"
#include "framebytes/reader.h"

// The text form of the alias files: a "SORT=" header line, then each entry as one line per field
// in a fixed order, every line ended by CR LF. No count and no terminator line.
namespace tw::alias {

// A header line is read with room for "SORT=" and one digit plus its line feed.
inline constexpr std::size_t kHeaderReadLimit = 7;
// Header text written at most.
inline constexpr std::size_t kHeaderWriteLimit = 6;

template <typename Entry>
struct ParsedAliasFile {
    FixedText<8> header;
    std::vector<Entry> entries;
};

// Takes every complete entry; an entry cut short by the end of the file is dropped. A line longer
// than its field is not skipped: its first characters fill the field and the rest is read as the
// next field, as the bounded reads have always done. Throws std::bad_alloc.
template <typename Entry>
ParsedAliasFile<Entry> ParseAliasFile(tw::FrameView bytes) {
    ParsedAliasFile<Entry> parsed;
    TextModeLines lines(bytes);
    if (auto header = lines.next(kHeaderReadLimit))
        parsed.header.assign(*header);
    for (;;) {
        Entry entry;
        bool complete = true;
        EntryTraits<Entry>::forEachField(entry, [&](auto& field) {
            if (!complete)
                return;
            auto line = lines.next(field.kSize);
            if (!line) {
                complete = false;
                return;
            }
            field.assign(*line);
        });
        if (!complete)
            break;
        parsed.entries.push_back(entry);
    }
    return parsed;
}

template <typename Entry>
std::string FormatAliasFile(std::string_view header, const std::vector<Entry>& entries) {
    const auto cut = header.find('\0');
    header = header.substr(0, std::min({cut, header.size(), kHeaderWriteLimit}));
    std::string text(header);
    text += "\r\n";
    for (const Entry& entry : entries) {
        EntryTraits<Entry>::forEachField(entry, [&](const auto& field) {
            text += field.view();
            text += "\r\n";
        });
    }
    return text;
}

}  // namespace tw::alias
