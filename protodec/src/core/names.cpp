#include "core/names.h"

#include <algorithm>
#include <cstring>

namespace protodec {

NickText::NickText(const char* name) {
    if (!name || !*name)
        return;
    const size_t length = std::min(std::strlen(name), text_.size() - 3);
    text_[0] = '(';
    std::memcpy(text_.data() + 1, name, length);
    text_[length + 1] = ')';
    text_[length + 2] = '\0';
}

}  // namespace protodec
