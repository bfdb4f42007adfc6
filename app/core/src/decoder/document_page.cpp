#include <algorithm>

#include "core/decoder/decoder_document.h"

namespace core {
namespace {

bool Marked(const PacketEntry& entry) {
    return entry.info && entry.info->markFlag;
}

PacketCheckInfo& InfoOf(PacketEntry& entry) {
    if (!entry.info)
        entry.info = std::make_unique<PacketCheckInfo>();
    return *entry.info;
}

// The views ignore list changes while marks are rewritten one by one; the count follows after.
class BulkUpdateScope {
  public:
    BulkUpdateScope(int& flag, std::function<void()> done) : flag_(flag), done_(std::move(done)) {
        flag_ = 1;
    }
    ~BulkUpdateScope() {
        flag_ = 0;
        done_();
    }
    BulkUpdateScope(const BulkUpdateScope&) = delete;
    BulkUpdateScope& operator=(const BulkUpdateScope&) = delete;

  private:
    int& flag_;
    std::function<void()> done_;
};

}  // namespace

void DecoderDocument::CountMarks() {
    m_nMarkCount = static_cast<uint32_t>(std::count_if(
        m_Packets.begin(), m_Packets.end(), [](const auto& entry) { return Marked(*entry); }));
}

void DecoderDocument::SetCurrentPacket(uint32_t index) {
    if (index < m_Packets.size())
        m_nCurrentPacket = index;
}

void DecoderDocument::PanesChanged() {
    m_bTreeDirty = 1;
    m_bHexDirty = 1;
}

void DecoderDocument::AppendPacket(std::unique_ptr<PacketEntry> entry) {
    if (!entry)
        return;
    if (Marked(*entry))
        ++m_nMarkCount;
    m_Packets.push_back(std::move(entry));
}

uint32_t DecoderDocument::DeleteMarkedPackets() {
    const size_t removed =
        std::erase_if(m_Packets, [](const auto& entry) { return Marked(*entry); });
    if (removed == 0)
        return 0;
    m_nMarkCount = 0;
    m_nCurrentPacket = 0;
    m_nSelectedRow = 0;
    m_bModified = 1;
    PanesChanged();
    return static_cast<uint32_t>(removed);
}

bool DecoderDocument::SelectRow(int row) {
    if (row == m_nSelectedRow)
        return false;
    m_nSelectedRow = row;
    if (row >= 0)
        SetCurrentPacket(static_cast<uint32_t>(row));
    m_bFound = 0;
    PanesChanged();
    return true;
}

void DecoderDocument::SelectFound(uint32_t packet) {
    if (packet >= m_Packets.size())
        return;
    m_nSelectedRow = static_cast<int>(packet);
    m_nCurrentPacket = packet;
    if (packet != m_nSearchStart)
        m_bTreeDirty = 1;
    m_bHexDirty = 1;
}

void DecoderDocument::RewriteMarks(const MarkRule& rule) {
    BulkUpdateScope bulk(m_bBulkUpdate, [this] { CountMarks(); });
    for (auto& entry : m_Packets) {
        PacketCheckInfo& info = InfoOf(*entry);
        info.markFlag = rule(*entry, info.markFlag != 0) ? 1 : 0;
    }
}

void DecoderDocument::ToggleMarks(std::span<const uint32_t> rows) {
    BulkUpdateScope bulk(m_bBulkUpdate, [this] { CountMarks(); });
    for (uint32_t row : rows)
        if (row < m_Packets.size()) {
            PacketCheckInfo& info = InfoOf(*m_Packets[row]);
            info.markFlag = info.markFlag ? 0 : 1;
        }
}

void DecoderDocument::SetHighlight(std::optional<HighlightRecord> record) {
    m_Highlights.clear();
    if (record)
        m_Highlights.push_back(*record);
    m_bHighlightsDirty = 1;
}

void DecoderDocument::ClearHighlights() {
    m_Highlights.clear();
}

void DecoderDocument::RequestByteSelect(uint32_t byte) {
    m_bByteSelectRequest = 1;
    m_nByteSelect = byte;
}

std::optional<uint32_t> DecoderDocument::TakeByteSelectRequest() {
    if (!m_bByteSelectRequest)
        return std::nullopt;
    m_bByteSelectRequest = 0;
    return m_nByteSelect;
}

bool DecoderDocument::TakeTreeRebuild() {
    if (m_bBulkUpdate || !m_bTreeDirty)
        return false;
    m_bTreeDirty = 0;
    return true;
}

bool DecoderDocument::TakeHexRebuild() {
    if (!m_bHexDirty)
        return false;
    m_bHexDirty = 0;
    return true;
}

bool DecoderDocument::TakeHighlightScroll() {
    if (m_Highlights.empty() || !m_bHighlightsDirty)
        return false;
    m_bHighlightsDirty = 0;
    return true;
}

}  // namespace core
