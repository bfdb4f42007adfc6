#include "core/decoder/marks.h"

#include <algorithm>

#include "core/decoder/decoder_document.h"
#include "netutil/filter_match.h"
#include "protodec/classifier.h"
#include "win/ui.h"

namespace core {
namespace {

template <typename Step>
std::optional<uint32_t> WalkToMarked(const DecoderDocument& document,
                                     std::optional<uint32_t> selectedRow, Step step) {
    uint32_t count = document.PacketCount();
    if (!selectedRow || *selectedRow >= count)
        return std::nullopt;
    uint32_t row = *selectedRow;
    for (uint32_t walked = 1; walked < count; ++walked) {
        row = step(row, count);
        if (IsMarked(document, row))
            return row;
    }
    return std::nullopt;
}

}  // namespace

bool IsMarked(const DecoderDocument& document, uint32_t row) {
    const PacketEntry* entry = document.PacketAt(row);
    return entry && entry->info && entry->info->markFlag;
}

void MarkAll(DecoderDocument& document) {
    document.RewriteMarks([](const PacketEntry&, bool) { return true; });
}

void UnmarkAll(DecoderDocument& document) {
    document.RewriteMarks([](const PacketEntry&, bool) { return false; });
}

void ReverseAllMarks(DecoderDocument& document) {
    document.RewriteMarks([](const PacketEntry&, bool marked) { return !marked; });
}

void ToggleMarks(DecoderDocument& document, std::span<const uint32_t> selectedRows) {
    document.ToggleMarks(selectedRows);
}

void MarkFiltered(DecoderDocument& document) {
    DecodedFilter filter{};
    FilDecode(&filter, &document.m_Filter);
    document.RewriteMarks([&filter](const PacketEntry& entry, bool) {
        PacketCheckInfo scratch{};
        int length = static_cast<int>(entry.length);
        CheckPacket(entry.frame.get(), length, &scratch);
        return CheckFilter(&filter, entry.frame.get(), length, &scratch) != 0;
    });
}

std::optional<uint32_t> NextMarked(const DecoderDocument& document,
                                   std::optional<uint32_t> selectedRow) {
    return WalkToMarked(document, selectedRow,
                        [](uint32_t row, uint32_t count) { return row + 1 < count ? row + 1 : 0; });
}

std::optional<uint32_t> PreviousMarked(const DecoderDocument& document,
                                       std::optional<uint32_t> selectedRow) {
    return WalkToMarked(document, selectedRow,
                        [](uint32_t row, uint32_t count) { return row > 0 ? row - 1 : count - 1; });
}

int DeleteMarked(DecoderDocument& document, win::HWND owner) {
    if (document.MarkCount() == 0)
        return 0;
    if (win::MessageBox(owner, "Are you sure you want to delete?", "Information",
                        win::MB_YESNO | win::MB_ICONINFORMATION) != win::IDYES)
        return 0;
    return document.DeleteMarkedPackets() > 0 ? 1 : 0;
}

}  // namespace core
