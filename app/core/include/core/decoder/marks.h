#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "win/types.h"

namespace core {

class DecoderDocument;

// Command ids of the mark menu.
enum MarkCommand : int {
    ID_MARK_ALL = 32803,
    ID_UNMARK_ALL = 32795,
    ID_REVERSE_MARKS = 32799,
    ID_MARK_FILTERED = 32810,
    ID_PREVIOUS_MARKED = 32797,
    ID_NEXT_MARKED = 32798,
    ID_DELETE_MARKED = 32802,
};

// A row's mark is its packet's markFlag. Each command rewrites the marks with the bulk-update
// flag set, counts them again and leaves the current packet as it was.
void MarkAll(DecoderDocument& document);
void UnmarkAll(DecoderDocument& document);
void ReverseAllMarks(DecoderDocument& document);
// Double click and space: the selected rows only.
void ToggleMarks(DecoderDocument& document, std::span<const uint32_t> selectedRows);
// Every mark replaced by whether the window's filter accepts the packet, classified again.
void MarkFiltered(DecoderDocument& document);

bool IsMarked(const DecoderDocument& document, uint32_t row);

// The marked row the step selects, walking down (or up) from the selected row with a wrap;
// nothing without a selection or another marked row.
std::optional<uint32_t> NextMarked(const DecoderDocument& document,
                                   std::optional<uint32_t> selectedRow);
std::optional<uint32_t> PreviousMarked(const DecoderDocument& document,
                                       std::optional<uint32_t> selectedRow);

// Asks, then deletes the marked packets keeping the others' order. 1 when packets were deleted:
// the window then refills its list and updates every view.
int DeleteMarked(DecoderDocument& document, win::HWND owner);

}  // namespace core
