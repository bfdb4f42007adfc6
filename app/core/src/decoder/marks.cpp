#include "core/decoder/marks.h"

#include <algorithm>

#include "core/decoder/decoder_document.h"
#include "netutil/filter_match.h"
#include "protodec/classifier.h"
#include "win/ui.h"

namespace core {
namespace {

// The views ignore list changes while marks are rewritten one by one.
class BulkUpdate {
  public:
    explicit BulkUpdate(DecoderDocument& document) : document_(document) {
        document_.m_bBulkUpdate = 1;
    }
    ~BulkUpdate() {
        document_.m_bBulkUpdate = 0;
        document_.CountMarks();
    }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

  private:
    DecoderDocument& document_;
};

PacketCheckInfo& InfoOf(PacketEntry& entry) {
    if (!entry.info)
        entry.info = std::make_unique<PacketCheckInfo>();
    return *entry.info;
}

template <typename Rule>
void RewriteEveryMark(DecoderDocument& document, Rule rule) {
    BulkUpdate bulk(document);
    for (auto& entry : document.m_Packets) {
        PacketCheckInfo& info = InfoOf(*entry);
        info.markFlag = rule(*entry, info.markFlag != 0) ? 1 : 0;
    }
}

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
    RewriteEveryMark(document, [](const PacketEntry&, bool) { return true; });
}

void UnmarkAll(DecoderDocument& document) {
    RewriteEveryMark(document, [](const PacketEntry&, bool) { return false; });
}

void ReverseAllMarks(DecoderDocument& document) {
    RewriteEveryMark(document, [](const PacketEntry&, bool marked) { return !marked; });
}

void ToggleMarks(DecoderDocument& document, std::span<const uint32_t> selectedRows) {
    BulkUpdate bulk(document);
    for (uint32_t row : selectedRows)
        if (PacketEntry* entry = document.PacketAt(row)) {
            PacketCheckInfo& info = InfoOf(*entry);
            info.markFlag = info.markFlag ? 0 : 1;
        }
}

void MarkFiltered(DecoderDocument& document) {
    DecodedFilter filter{};
    FilDecode(&filter, &document.m_Filter);
    RewriteEveryMark(document, [&filter](const PacketEntry& entry, bool) {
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
    if (document.m_nMarkCount == 0)
        return 0;
    if (win::MessageBox(owner, "Are you sure you want to delete?", "Information",
                        win::MB_YESNO | win::MB_ICONINFORMATION) != win::IDYES)
        return 0;
    std::erase_if(document.m_Packets,
                  [](const auto& entry) { return entry->info && entry->info->markFlag; });
    document.m_nMarkCount = 0;
    document.m_nCurrentPacket = 0;
    document.m_nSelectedRow = 0;
    document.m_bTreeDirty = 1;
    document.m_bHexDirty = 1;
    document.m_bModified = 1;
    return 1;
}

}  // namespace core
