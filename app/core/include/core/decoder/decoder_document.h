#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/capture_file.h"
#include "core/engine/engine_types.h"
#include "core/settings.h"
#include "netutil/filter_settings.h"
#include "win/types.h"

namespace core {

class CaptureEngine;

// A byte range the hex pane paints highlighted.
struct HighlightRecord {
    uint32_t firstByte;
    uint32_t lastByte;
    uint32_t colourA;
    uint32_t colourB;
};
static_assert(sizeof(HighlightRecord) == 16);

// Where a loaded page began: its record offset, and the number of its first record in the file,
// so that stepping back restores both exactly even when the loading filter dropped records.
struct PageStartRecord {
    uint64_t offset = 0;
    uint32_t firstPacket = 0;
};

constexpr size_t SEARCH_PATTERN_SIZE = 32;
constexpr size_t SUMMARY_SETTINGS_SIZE = 33;  // 32 characters and the terminator
// The list view handle before the list view exists: no window has it.
inline const win::HWND NO_LIST_VIEW = reinterpret_cast<win::HWND>(~uintptr_t{0});

// What OnNewDocument did.
struct NewDocumentResult {
    int result = 1;          // 0: no document is made
    std::string openedPath;  // HD capture: the file opened, for the path name and recent files
};

// The decoder window's document without its window: one page of packets, the window's filter,
// marks, search and the page state of the file it shows. Runs on the user-interface thread.
class DecoderDocument {
  public:
    explicit DecoderDocument(const SystemSettings& settings);
    DecoderDocument(const DecoderDocument&) = delete;
    DecoderDocument& operator=(const DecoderDocument&) = delete;

    // The window's settings, search and paging; the page itself is private, changed only by the
    // operations below so that its counts, current packet and panes' flags agree.
    win::HWND m_hListView = nullptr;
    int m_nColumnCount = 0;
    FilterSettings m_Filter{};
    DecodedFilter m_DecodedFilter{};
    int m_bLoadingFilter = 0;
    int m_bFilterSet = 0;
    int m_bPrintContents = 0;
    int m_nPrintCharCode = 0;
    uint32_t m_nPageSize = 0;
    win::HWND m_hOwnView = NO_LIST_VIEW;
    int m_bAutoScroll = 1;
    uint8_t m_SearchPattern[SEARCH_PATTERN_SIZE] = {};
    int m_nPatternLength = 0;
    uint32_t m_nFoundPacket = 0;
    uint32_t m_nFoundOffset = 0;
    uint32_t m_nFoundFrameLength = 0;
    uint32_t m_nSearchStart = 0;
    int m_bFound = 0;
    char m_szSummarySettings[SUMMARY_SETTINGS_SIZE] = {};
    uint64_t m_nFileSize = 0;
    uint64_t m_nNextPageOffset = 0;
    uint64_t m_nPageOffset = 0;
    uint32_t m_nIndexCount = 0;
    uint32_t m_nFirstPacket = 0;
    uint32_t m_nRecordsRead = 0;
    uint32_t m_nPacketsKept = 0;
    uint32_t m_nPageNumber = 0;
    std::string m_szCapturePath;  // no fixed length: a cut path would name another file
    std::string m_szIndexPath;
    std::vector<PageStartRecord> m_PageStarts;  // by page number
    int m_bIndexMode = 0;
    int m_bPaged = 0;
    int m_bFailed = 0;
    int m_bJustSaved = 0;
    uint8_t m_FileHeader[RING_FILE_HEADER_SIZE] = {};

    int m_bMorePages = 0;  // the last load stopped at a full page: a next page exists

    void ResetContents();
    void ResetPaging();

    // The window's filter; the loading filter applies it when it restricts anything.
    void SetFilter(const FilterSettings& filter);

    // Fills a new document by the engine's NewDocMode (set back to empty). `handOverPacket` is
    // the Transmission Panel's prepared packet, taken when the mode asks for it.
    NewDocumentResult OnNewDocument(CaptureEngine& engine,
                                    std::unique_ptr<PacketEntry>& handOverPacket);
    // Validates the file, resets the page state and loads the first page. 1/0 (shown).
    int OnOpenDocument(const std::string& path);
    // Writes the page as a version-1 file. 1/0 (shown).
    int OnSaveDocument(const std::string& path, const std::string& installDir);
    // Loads one page from the page offset. 1/0 (shown; failed is set). Data that breaks off
    // shows 201 and leaves the page of the whole records before the break, the last page.
    int LoadPage(const std::string& path);
    // 1 when a page was loaded; the window then refills, retitles and sets the path name.
    int LoadNext();
    int LoadPrevious();
    // Loads the page that starts at packet `firstPacket` (0-based), at `offset` from the index.
    int LoadIndexedPage(uint32_t firstPacket, uint64_t offset);
    // The path to give the framework: a page of a paged file gets a name of its own.
    std::string SetPathName(const std::string& path);
    // Direct decoding: the oldest packet of the capture buffer becomes the last row. 1/0.
    int TakeNextCapturedPacket(CaptureEngine& engine);
    // Writes the current packet as a packet file. 1 written, 0 nothing or failed (shown).
    int SavePacketFile(const std::string& path);

    // The page, read by the views and tools.
    const PacketList& Packets() const { return m_Packets; }
    uint32_t PacketCount() const { return static_cast<uint32_t>(m_Packets.size()); }
    const PacketEntry* PacketAt(uint32_t index) const;
    uint32_t GetCurrentPacket() const { return m_nCurrentPacket; }
    int SelectedRow() const { return m_nSelectedRow; }
    uint32_t MarkCount() const { return m_nMarkCount; }
    // 1 until saved when the page differs from every file: frames taken from a capture, or
    // packets the loading filter dropped or that were deleted.
    int IsModified() const { return m_bModified; }
    int HexDirty() const { return m_bHexDirty; }
    int TreeDirty() const { return m_bTreeDirty; }
    int BulkUpdate() const { return m_bBulkUpdate; }
    const std::vector<HighlightRecord>& Highlights() const { return m_Highlights; }

    // A character-code command: 1 when the shared code changed (the panes are then dirty).
    int OnCharCode(int& charCodeSetting, int code);
    // Sets the current packet; an index not below the packet count is ignored.
    void SetCurrentPacket(uint32_t index);
    // The one word to the panes that what they show changed: both rebuild on their next update.
    void PanesChanged();
    // A frame becomes the last packet; its mark is counted.
    void AppendPacket(std::unique_ptr<PacketEntry> entry);
    // Removes the marked packets keeping the others' order; the first packet becomes the current
    // one and the selected row. The number removed (0 changes nothing).
    uint32_t DeleteMarkedPackets();
    // The list made `row` its selection: it becomes the current packet and the panes rebuild.
    // False when it already was the selected row.
    bool SelectRow(int row);
    // A search hit on `packet`: it becomes the selection; the tree rebuilds only when the hit
    // left the packet the search started from.
    void SelectFound(uint32_t packet);

    // Rewrites every mark by `rule` (the packet and its mark now) with the bulk-update flag set.
    using MarkRule = std::function<bool(const PacketEntry&, bool marked)>;
    void RewriteMarks(const MarkRule& rule);
    // Toggles the marks of the given rows; rows outside the page are skipped.
    void ToggleMarks(std::span<const uint32_t> rows);

    // The tree's selection: its byte range (or none) replaces the highlights, and the dump
    // scrolls to it on its next paint.
    void SetHighlight(std::optional<HighlightRecord> record);
    void ClearHighlights();
    // A click in the dump asks the tree to select the line covering `byte`.
    void RequestByteSelect(uint32_t byte);
    // The pending byte-select request, cleared by taking it.
    std::optional<uint32_t> TakeByteSelectRequest();
    // True when the tree must rebuild now (dirty, no bulk update); clears its dirty flag.
    bool TakeTreeRebuild();
    // True when the dump must rebuild now; clears its dirty flag.
    bool TakeHexRebuild();
    // True when the dump should scroll to the last highlight; clears the flag.
    bool TakeHighlightScroll();

  private:
    void RecordPageStart();
    void CountMarks();
    void HoldsUnsavedCapture();

    PacketList m_Packets;  // owned, in file or capture order
    uint32_t m_nCurrentPacket = 0;
    int m_nSelectedRow = 0;
    int m_bHexDirty = 1;
    int m_bTreeDirty = 1;
    uint32_t m_nMarkCount = 0;  // packets whose markFlag is set
    std::vector<HighlightRecord> m_Highlights;
    int m_bHighlightsDirty = 0;
    int m_bBulkUpdate = 0;
    int m_bByteSelectRequest = 0;
    uint32_t m_nByteSelect = 0;
    int m_bModified = 0;
};

}  // namespace core
