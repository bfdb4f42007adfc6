#include "alias/text_mode_lines.h"

namespace tw::alias {

std::optional<char> TextModeLines::nextChar() {
    auto byte = reader_.u8();
    if (!byte)
        return std::nullopt;
    if (*byte == '\r' && reader_.view().u8(reader_.position()) == '\n') {
        reader_.skip(1);
        return '\n';
    }
    return static_cast<char>(*byte);
}

std::optional<std::string> TextModeLines::next(std::size_t limit) {
    if (reader_.atEnd() || limit == 0)
        return std::nullopt;
    std::string text;
    for (std::size_t taken = 0; taken < limit; ++taken) {
        auto c = nextChar();
        if (!c || *c == '\n')
            break;
        text.push_back(*c);
    }
    return text;
}

}  // namespace tw::alias
