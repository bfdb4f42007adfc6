#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "framebytes/reader.h"

namespace tw::alias {

// Reads a file's lines the way a bounded read in text mode does, with CR LF taken as one line
// feed (a lone LF ends a line too). Because the line end is removed before the limit applies, a
// CR never takes a character of a field.
class TextModeLines {
  public:
    explicit TextModeLines(tw::FrameView bytes) : reader_(bytes) {}

    // At most `limit` characters, the line feed included; the text comes back without it. A
    // longer line leaves its rest for the next read. nullopt when nothing is left.
    std::optional<std::string> next(std::size_t limit);

  private:
    std::optional<char> nextChar();

    tw::ByteReader reader_;
};

}  // namespace tw::alias
