#pragma once

#include "ui/messages.h"

namespace decoderui {

// The document's packets were replaced: the list fills itself again.
constexpr ui::LPARAM HINT_REFILL = 1;

}  // namespace decoderui
