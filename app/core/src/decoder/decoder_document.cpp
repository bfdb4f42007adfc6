#include "core/decoder/decoder_document.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/capture_reader.h"
#include "core/capture_save.h"
#include "core/decoder/document_paths.h"
#include "core/decoder/packet_index.h"
#include "core/engine/capture_engine.h"
#include "msgbox/msgbox.h"
#include "netutil/filter_match.h"
#include "packetfiles/packet_file.h"
#include "protodec/classifier.h"
#include "win/path.h"

namespace core {

// A page of no packets would never end.
DecoderDocument::DecoderDocument(const SystemSettings& settings)
    : m_nPageSize(std::max<uint32_t>(settings.PacketNum, 1)) {
    ResetFilter(&m_Filter);
    SetFilter(m_Filter);
    std::memcpy(m_szSummarySettings, settings.SysEnv, SUMMARY_SETTINGS_SIZE - 1);
}

void DecoderDocument::ResetContents() {
    m_bHexDirty = 1;
    m_bTreeDirty = 1;
    m_nCurrentPacket = 0;
    m_nSelectedRow = 0;
    m_bFound = 0;
    m_bByteSelectRequest = 0;
    m_nMarkCount = 0;
    m_Packets.clear();
    m_nPatternLength = 0;
    m_nFoundPacket = 0;
    m_nFoundOffset = 0;
    m_nFoundFrameLength = 0;
    m_bModified = 0;
}

void DecoderDocument::ResetPaging() {
    ResetContents();
    m_nFileSize = 0;
    m_nNextPageOffset = 0;
    m_nPageOffset = 0;
    m_nIndexCount = 0;
    m_nFirstPacket = 0;
    m_nRecordsRead = 0;
    m_nPacketsKept = 0;
    m_nPageNumber = 0;
    m_szCapturePath.clear();
    m_szIndexPath.clear();
    m_PageStarts.clear();
    m_bIndexMode = 0;
    m_bPaged = 0;
    m_bFailed = 0;
    m_bJustSaved = 0;
    m_bMorePages = 0;
}

void DecoderDocument::SetFilter(const FilterSettings& filter) {
    m_Filter = filter;
    FilDecode(&m_DecodedFilter, &m_Filter);
    m_bFilterSet = CheckFiltering(&m_DecodedFilter) == 1 ? 1 : 0;
}

NewDocumentResult DecoderDocument::OnNewDocument(CaptureEngine& engine,
                                                 std::unique_ptr<PacketEntry>& handOverPacket) {
    ResetContents();
    NewDocumentResult result;
    int mode = engine.TakeNewDocMode();
    switch (mode) {
        case NEW_DOC_CAPTURE_BUFFER:
            m_Packets = engine.TakeCapturedPackets();
            CountMarks();
            HoldsUnsavedCapture();
            break;
        case NEW_DOC_HD_FILE:
            result.openedPath = engine.HdWriter().HdPath();
            OnOpenDocument(result.openedPath);
            break;
        case NEW_DOC_HAND_OVER:
            if (!handOverPacket) {
                result.result = 0;
                break;
            }
            AppendPacket(std::move(handOverPacket));
            break;
        default:
            break;
    }
    return result;
}

int DecoderDocument::OnOpenDocument(const std::string& path) {
    CaptureFileReader reader;
    if (!reader.Open(path)) {
        // A file that cannot be shown leaves an empty document, not the old one renamed.
        ResetPaging();
        m_bFailed = 1;
        return 0;
    }
    ResetPaging();
    const CaptureFileInfo& info = reader.Info();
    m_nFileSize = info.fileSize;
    m_nPageOffset = info.firstRecord;
    std::memcpy(m_FileHeader, info.header, sizeof m_FileHeader);
    m_szCapturePath = path;
    m_szIndexPath = IndexPathFor(path);
    // Told once for the file; its pages are read without the torn slots.
    if (info.damagedSlots)
        ErrMessage(201);
    return LoadPage(path);
}

void DecoderDocument::RecordPageStart() {
    if (m_PageStarts.size() <= m_nPageNumber)
        m_PageStarts.resize(size_t{m_nPageNumber} + 1);
    m_PageStarts[m_nPageNumber] = {m_nPageOffset, m_nFirstPacket};
}

int DecoderDocument::LoadPage(const std::string& path) {
    ResetContents();
    CaptureFileReader reader;
    if (!reader.Open(path)) {
        m_bFailed = 1;
        return 0;
    }
    if (!reader.Seek(m_nPageOffset)) {
        ErrMessage(201);
        m_bFailed = 1;
        return 0;
    }
    RecordPageStart();
    m_nRecordsRead = 0;
    m_nPacketsKept = 0;
    bool filtering = m_bLoadingFilter == 1 && m_bFilterSet == 1;
    PageResult page = ReadCapturePage(reader, m_nPageSize, [&](const CaptureRecordView& record) {
        PacketCheckInfo info{};
        CheckPacket(record.frame.data(), static_cast<int>(record.frame.size()), &info);
        if (filtering && !CheckFilter(&m_DecodedFilter, record.frame.data(),
                                      static_cast<int>(record.frame.size()), &info)) {
            m_bModified = 1;
            return PageKeep::Dropped;
        }
        auto entry = NewPacketEntry(info, record.time, record.frame.data(),
                                    static_cast<uint32_t>(record.frame.size()));
        if (!entry) {
            ErrMessage(101);
            return PageKeep::Abort;
        }
        m_Packets.push_back(std::move(entry));
        return PageKeep::Kept;
    });
    m_nRecordsRead = page.recordsRead;
    m_nPacketsKept = page.packetsKept;
    if (page.status == PageStatus::Aborted) {
        m_Packets.clear();
        m_nRecordsRead = 0;
        m_nPacketsKept = 0;
        m_bFailed = 1;
        m_bMorePages = 0;
        return 0;
    }
    // A capture that was killed, or a copy that stopped, ends without its end record: the page
    // keeps the whole records before the break (201 has been shown) and no page follows it.
    m_bMorePages = page.status == PageStatus::Full ? 1 : 0;
    if (m_bMorePages) {
        m_nNextPageOffset = page.nextOffset;
        m_bPaged = 1;
    }
    CountMarks();
    return 1;
}

int DecoderDocument::LoadNext() {
    if (!m_bMorePages)
        return 0;
    m_nPageOffset = m_nNextPageOffset;
    m_nFirstPacket += m_nRecordsRead;
    ++m_nPageNumber;
    return LoadPage(m_szCapturePath);
}

int DecoderDocument::LoadPrevious() {
    if (m_nPageNumber > 0 && m_nPageNumber <= m_PageStarts.size()) {
        --m_nPageNumber;
        m_nPageOffset = m_PageStarts[m_nPageNumber].offset;
        m_nFirstPacket = m_PageStarts[m_nPageNumber].firstPacket;
        return LoadPage(m_szCapturePath);
    }
    // The first page reached through the index: step back by the page size in packet numbers.
    if (!m_bIndexMode || m_nFirstPacket == 0)
        return 0;
    uint32_t first = m_nFirstPacket > m_nPageSize ? m_nFirstPacket - m_nPageSize : 0;
    uint64_t offset = 0;
    if (!ReadIndexEntry(m_szIndexPath, first, offset))
        return 0;
    return LoadIndexedPage(first, offset);
}

int DecoderDocument::LoadIndexedPage(uint32_t firstPacket, uint64_t offset) {
    // An entry comes from a file anyone may have changed: it must name a record of this file.
    // A file that no longer opens fails as any page load does, with the window emptied.
    CaptureFileReader reader;
    const bool opened = !reader.OpenQuiet(m_szCapturePath);
    if (opened && !reader.Seek(offset)) {
        ErrMessage(201);
        return 0;
    }
    reader.Close();
    m_nFirstPacket = firstPacket;
    m_nPageOffset = offset;
    m_bIndexMode = 1;
    m_nPageNumber = 0;
    m_PageStarts.clear();
    return LoadPage(m_szCapturePath);
}

std::string DecoderDocument::SetPathName(const std::string& path) {
    if (m_bPaged == 1 && m_bJustSaved == 0)
        return PagePathFor(path, m_nFirstPacket + 1, m_nFirstPacket + m_nRecordsRead);
    m_bJustSaved = 0;
    return path;
}

int DecoderDocument::OnSaveDocument(const std::string& path, const std::string& installDir) {
    std::vector<CapturePacketRef> packets;
    packets.reserve(m_Packets.size());
    for (const auto& entry : m_Packets)
        packets.push_back({entry->time, entry->length, entry->frame.get()});
    if (!SaveCaptureFile(path, installDir, packets))
        return 0;
    std::error_code error;
    bool overSource =
        m_bPaged && !m_szCapturePath.empty() &&
        std::filesystem::equivalent(win::NativePath(path), win::NativePath(m_szCapturePath), error);
    if (overSource) {
        // The file now holds this page only; the offsets of the other pages are gone.
        m_bPaged = 0;
        m_bMorePages = 0;
        m_bIndexMode = 0;
        m_nFirstPacket = 0;
        m_nPageNumber = 0;
        m_PageStarts.clear();
        m_nPageOffset = CAPTURE_MAGIC_SIZE;
        m_nFileSize = std::filesystem::file_size(win::NativePath(path), error);
    }
    m_bJustSaved = 1;
    m_bModified = 0;
    return 1;
}

int DecoderDocument::TakeNextCapturedPacket(CaptureEngine& engine) {
    std::unique_ptr<PacketEntry> entry = engine.TakeOldestCapturedPacket();
    if (!entry)
        return 0;
    AppendPacket(std::move(entry));
    HoldsUnsavedCapture();
    return 1;
}

// Captured frames exist nowhere but here until they are saved: closing must ask first.
void DecoderDocument::HoldsUnsavedCapture() {
    if (!m_Packets.empty())
        m_bModified = 1;
}

int DecoderDocument::SavePacketFile(const std::string& path) {
    const PacketEntry* entry = PacketAt(m_nCurrentPacket);
    if (!entry)
        return 0;
    // Only the bytes the file holds are marked defined.
    uint32_t length = std::min<uint32_t>(entry->length, tw::controls::kFrameBytes);
    uint8_t data[tw::controls::kFrameBytes] = {};
    if (length)
        std::memcpy(data, entry->frame.get(), length);
    AttributeMask mask;
    ClearAttribute(&mask);
    for (uint32_t n = 0; n < length; ++n)
        SetAttribute(&mask, n);
    tw::controls::PacketFileStatus status = tw::controls::WritePacketFile(
        win::NativePath(path), tw::controls::kPacketFileTag, data, mask);
    if (status.kind == tw::controls::PacketFileStatus::ok)
        return 1;
    if (status.warning)
        WarningMessage(status.warning);
    else
        ErrMessage(status.error ? status.error : 203);
    return 0;
}

const PacketEntry* DecoderDocument::PacketAt(uint32_t index) const {
    return index < m_Packets.size() ? m_Packets[index].get() : nullptr;
}

int DecoderDocument::OnCharCode(int& charCodeSetting, int code) {
    if (code == charCodeSetting)
        return 0;
    charCodeSetting = code;
    PanesChanged();
    return 1;
}

}  // namespace core
