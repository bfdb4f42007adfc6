#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

class DecoderDocument;

// The Load Position dialog's OK: the text as a decimal number of at most 10 digits, read in 64
// bits. 0, empty, or above the total shows warning 1102 and gives nothing (the dialog stays).
std::optional<uint32_t> AcceptLoadPosition(std::string_view text, uint32_t total);

// The questions and dialogs of loading the page at a packet position, which the window provides.
class PositionLoadDialogs {
  public:
    virtual ~PositionLoadDialogs() = default;
    // Make Index: 0 when the index was written, -1 when stopped or failed, else the cancel result.
    virtual int RunMakeIndex(DecoderDocument& document) = 0;
    // Load Position with the total; the 1-based position on OK, nothing on Cancel.
    virtual std::optional<uint32_t> RunLoadPosition(uint32_t total) = 0;
};

// Command 32804: checks the index (offering to make or remake it), asks for a position and
// loads the page that starts there. 1 when a page was loaded: the window then refills the list,
// retitles and sets the path name.
int OnLoadSpecified(DecoderDocument& document, PositionLoadDialogs& dialogs);

}  // namespace core
