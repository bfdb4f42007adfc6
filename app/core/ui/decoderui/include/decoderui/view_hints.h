#pragma once

#include "ui/messages.h"

namespace decoderui {

// The document's packets were replaced: the list fills itself again.
constexpr ui::LPARAM HINT_REFILL = 1;

// Posted by every decoder frame's timer to the direct-decoding list view: one step.
constexpr win::UINT WM_DIRECT_DECODE = 0xB00;
// Handled by the list view as Stop Direct Decoding.
constexpr win::UINT WM_DIRECT_DECODE_STOP = 0xB01;
constexpr win::UINT ID_START_DIRECT_DECODING = 32791;
constexpr win::UINT ID_STOP_DIRECT_DECODING = 32796;

}  // namespace decoderui
