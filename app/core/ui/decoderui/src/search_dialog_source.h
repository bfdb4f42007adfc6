#pragma once

#include "core/decoder/packet_search.h"
#include "filterui/search_dialog.h"

namespace decoderui {

// The search dialog of the program as the source of a search's pattern.
class SearchDialogSource : public core::SearchPatternSource {
  public:
    int AskPattern(char* pattern) override { return SerchDlg(pattern); }
};

}  // namespace decoderui
